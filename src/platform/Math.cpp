/*
 * Builds rotations from degrees, reads them back as Euler angles, and steps points and rotations
 * towards a target. The Euler builders rest on angleAxisDeg and so on halfSinCos; rotateTowards
 * sizes its step by angleBetweenDeg. No state is kept between calls.
 */
#include "platform/Math.h"

#include <algorithm>
#include <cmath>

namespace lh {

namespace {
// sin and cos of a half angle in degrees, exact at multiples of 45° (whole angles of 90°).
void halfSinCos(float deg, float& s, float& c) {
    const float half = deg * 0.5f;
    const float q = half / 45.0f;
    if (q == std::floor(q) && std::fabs(q) < 1e6f) {
        static const float kSin[8] = {0, 0.70710678f, 1, 0.70710678f, 0, -0.70710678f, -1, -0.70710678f};
        // For -90°, q is -1 and k becomes 7: s is -0.7071 and c, two entries on, is kSin[1],
        // 0.7071.
        long k = static_cast<long>(q) % 8;
        if (k < 0) k += 8;
        s = kSin[k];
        c = kSin[(k + 2) % 8];
        return;
    }
    s = std::sin(half * kDeg2Rad);
    c = std::cos(half * kDeg2Rad);
}
}  // namespace

Quat angleAxisDeg(float deg, const Vec3& a) {
    float s, c;
    halfSinCos(deg, s, c);
    return Quat(c, a.x * s, a.y * s, a.z * s);
}

Vec3 toEulerDeg(const Quat& q) {
    // Inverse of eulerDeg (Y * X * Z order).
    const Mat4 m = glm::mat4_cast(q);
    float sx = -m[2][1];
    // Rounding can push the sine just past 1, where asin gives NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near x = ±90° yaw and roll turn about the same axis, so yaw takes the whole turn.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    auto wrap = [](float d) {
        d = std::fmod(d, 360.0f);
        if (d < 0) d += 360.0f;
        return d;
    };
    return {wrap(x * kRad2Deg), wrap(y * kRad2Deg), wrap(z * kRad2Deg)};
}

float angleBetweenDeg(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, hence the absolute value.
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    d = std::min(d, 1.0f);
    return 2.0f * std::acos(d) * kRad2Deg;
}

Vec3 moveTowards(const Vec3& from, const Vec3& to, float maxStep) {
    Vec3 d = to - from;
    float len = glm::length(d);
    if (len <= maxStep || len == 0.0f) return to;
    return from + d / len * maxStep;
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDeg) {
    float angle = angleBetweenDeg(from, to);
    if (angle == 0.0f || angle <= maxDeg) return to;
    // With 90° to go and maxDeg 30, this slerps a third of the way.
    return glm::slerp(from, to, maxDeg / angle);
}

}  // namespace lh
