// Slides an object along a straight track (two ends in its parent's space) by how wide a
// picture the camera shows, so that its place follows the screen's aspect ratio. Uses start()
// (finds the camera) and update().
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace lh {

class Camera;

class AdaptiveObject : public Component {
public:
    Camera* cam = nullptr;
    Vec3 minPos{0};
    Vec3 maxPos{0};
    Vec3 direction{0};
    float depth = 3.5f;
    float minWidth = 3.5f;
    float maxWidth = 8;
    float coef = 1;

    // c lies between a and b: the unit vectors from c to b and from c to a point apart.
    static bool pointBetweenAB(const Vec3& a, const Vec3& b, const Vec3& c);

protected:
    void start() override;
    void update() override;
};

}  // namespace lh
