#include "run/AdaptiveObject.h"

#include <cmath>

#include "platform/Camera.h"
#include "platform/GameObject.h"

namespace lh {

bool AdaptiveObject::pointBetweenAB(const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 toB = b - c;
    const Vec3 toA = a - c;
    const float lb = glm::length(toB);
    const float la = glm::length(toA);
    // On an end counts as between: a zero vector has no direction, and calling that "outside"
    // would throw an object sitting on minPos (a coef of 0, the narrowest screen) onto maxPos.
    if (lb == 0 || la == 0) return true;
    return glm::dot(toB / lb, toA / la) < 0;
}

void AdaptiveObject::start() {
    cam = Camera::main();
    if (cam) depth = glm::length(cam->transform().position() - transform().position());
}

void AdaptiveObject::update() {
    if (!cam) return;
    const Vec3 mid = (minPos + maxPos) * 0.5f;
    // The track is in the parent's space; the distance is measured in the world.
    Transform* parent = transform().parent();
    const Vec3 midWorld = parent ? parent->transformPoint(mid) : mid;
    depth = glm::length(cam->transform().position() - midWorld);

    // The picture's height at that depth, as the camera draws it (widened on a tall screen).
    const float h = 2.0f * depth * std::tan(cam->effectiveFieldOfView() * 0.5f * kDeg2Rad);
    const float w = h * cam->aspect();
    maxWidth = 1;
    minWidth = 0.41f * h;

    const Vec3 span = maxPos - minPos;
    const float len = glm::length(span);
    direction = len > 0 ? span / len : Vec3(0);

    // Half of how much wider the picture is than 0.41 of its height.
    const float slide = 0.5f * (w - minWidth);
    Vec3 p = minPos + direction * slide * coef;
    if (!pointBetweenAB(minPos, maxPos, p)) p = pointBetweenAB(p, maxPos, minPos) ? minPos : maxPos;
    transform().setLocalPosition(p);
}

}  // namespace lh
