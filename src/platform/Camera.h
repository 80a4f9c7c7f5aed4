// The camera: a vertical field of view in degrees, an aspect ratio, clip planes, the view and
// projection matrices, and the mapping between screen pixels (origin bottom-left, y up) and the
// world. Camera::main() is the live camera tagged "MainCamera" (else the first live one). On a
// screen narrower than the 720 x 1280 layout (a tall phone) the lens widens so that the picture
// keeps the layout's width, as the screen canvas keeps the layout whole: more road shows above
// and below, never less at the sides. Uses onEnable / onDisable to keep the list of live cameras.
#pragma once

#include <optional>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Physics.h"

namespace lh {

class Camera final : public Component {
public:
    ~Camera() override;

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;

    // Width over height; follows the engine's screen unless set.
    float aspect() const;
    // The vertical field of view the picture is made with: fieldOfView, widened below the
    // layout's aspect (9:16). The matrices, rays and screen points all use it.
    float effectiveFieldOfView() const;
    static constexpr float kLayoutAspect = 720.0f / 1280.0f;
    void setAspect(float a) { m_aspect = a; }
    void resetAspect() { m_aspect = 0; }

    // World to camera space: camera space looks along +z with +y up and +x right.
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;

    // Ray from the near plane through a screen point in pixels (y up, origin bottom-left).
    Ray screenPointToRay(const Vec2& screenPixels) const;
    // Screen pixels of a world point; z is its depth along the camera's forward, in world units.
    Vec3 worldToScreenPoint(const Vec3& world) const;
    // Nearest volume under a screen point.
    std::optional<RaycastHit> raycastScreenPoint(
        const Vec2& screenPixels, float maxDistance = std::numeric_limits<float>::infinity()) const;

    static Camera* main();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    float m_aspect = 0;  // 0: from the screen size
};

}  // namespace lh
