/*
 * Keeps one process-wide list of enabled cameras and converts between world space and screen
 * pixels. The projection, the ray and the screen point all go through effectiveFieldOfView() and
 * aspect(), so picking agrees with the picture. Results are computed afresh on each call from the
 * transform, the lens fields and the engine's screen size.
 */
#include "platform/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace lh {

namespace {
// Live cameras, in the order they were enabled. Few, so a plain list.
std::vector<Camera*>& liveCameras() {
    static std::vector<Camera*> list = [] {
        std::vector<Camera*> v;
        v.reserve(16);
        return v;
    }();
    return list;
}

void forget(Camera* c) {
    auto& list = liveCameras();
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
}
}  // namespace

Camera::~Camera() {
    forget(this);
}  // the scene's tear-down makes no disable calls

void Camera::onEnable() {
    // Removing first keeps the list free of duplicates and puts a re-enabled camera last.
    forget(this);
    liveCameras().push_back(this);
}

void Camera::onDisable() {
    forget(this);
}

Camera* Camera::main() {
    if (!Engine::hasCurrent()) return nullptr;
    Engine* e = &Engine::current();
    Camera* first = nullptr;
    for (Camera* c : liveCameras()) {
        // The list is shared between engines, so cameras of another engine are skipped.
        if (&c->engine() != e) continue;
        if (c->gameObject().compareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

float Camera::aspect() const {
    if (m_aspect > 0) return m_aspect;
    const Engine& e = engine();
    return e.screenHeight() > 0 ? static_cast<float>(e.screenWidth()) / static_cast<float>(e.screenHeight())
                                : 1.0f;
}

float Camera::effectiveFieldOfView() const {
    const float a = aspect();
    if (!(a > 0) || a >= kLayoutAspect) return fieldOfView;
    // Width scales with tan(fov / 2) * aspect, so the tangent grows as the aspect shrinks. At 60
    // degrees on 720 x 1600 (aspect 0.45) it goes from 0.577 to 0.722, giving about 71.6 degrees.
    const float tanHalf = std::tan(fieldOfView * 0.5f * kDeg2Rad) * kLayoutAspect / a;
    return 2.0f * std::atan(tanHalf) * kRad2Deg;
}

Mat4 Camera::viewMatrix() const {
    const Vec3 p = transform().position();
    const Quat q = transform().rotation();
    // The inverse of the camera's pose: move the world by -p, then undo the rotation. The
    // transform's scale plays no part.
    return glm::mat4_cast(glm::conjugate(q)) * glm::translate(Mat4(1.0f), -p);
}

Mat4 Camera::projectionMatrix() const {
    return glm::perspectiveLH_NO(effectiveFieldOfView() * kDeg2Rad, aspect(), nearClipPlane, farClipPlane);
}

Ray Camera::screenPointToRay(const Vec2& px) const {
    const Engine& e = engine();
    const float w = static_cast<float>(std::max(1, e.screenWidth()));
    const float h = static_cast<float>(std::max(1, e.screenHeight()));
    const float tanHalf = std::tan(effectiveFieldOfView() * 0.5f * kDeg2Rad);
    const Vec3 dirCam((px.x / w * 2 - 1) * tanHalf * aspect(), (px.y / h * 2 - 1) * tanHalf, 1);
    const Quat q = transform().rotation();
    Ray r;
    // dirCam has z = 1, so multiplying by nearClipPlane lands exactly on the near plane;
    // normalizing it first would break that.
    r.origin = transform().position() + q * (dirCam * nearClipPlane);
    r.direction = glm::normalize(q * dirCam);
    return r;
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    const Engine& e = engine();
    const float w = static_cast<float>(e.screenWidth());
    const float h = static_cast<float>(e.screenHeight());
    const Vec3 local = glm::conjugate(transform().rotation()) * (world - transform().position());
    const float tanHalf = std::tan(effectiveFieldOfView() * 0.5f * kDeg2Rad);
    // A point level with the camera has no screen position; keep it finite.
    const float z = std::fabs(local.z) < 1e-6f ? (local.z < 0 ? -1e-6f : 1e-6f) : local.z;
    const float ndcX = local.x / (z * tanHalf * aspect());
    const float ndcY = local.y / (z * tanHalf);
    // Depth is the unclamped local.z: negative means behind the camera, where x and y come out
    // mirrored, so check z before using them.
    return Vec3((ndcX + 1) * 0.5f * w, (ndcY + 1) * 0.5f * h, local.z);
}

std::optional<RaycastHit> Camera::raycastScreenPoint(const Vec2& px, float maxDistance) const {
    return engine().physics().raycast(screenPointToRay(px), maxDistance);
}

}  // namespace lh
