// Vector, quaternion and colour types of the runtime, with the few helpers the game needs
// (degrees in, degrees out). World frame: +x right, +y up, +z down the road.
#pragma once

#include <cstring>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace lh {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// RGBA, each 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1)
        : r(red), g(green), b(blue), a(alpha) {}
    bool operator==(const Color&) const = default;
};

constexpr float kDeg2Rad = 0.017453292519943295f;
constexpr float kRad2Deg = 57.29577951308232f;

inline Quat identityQuat() { return Quat(1, 0, 0, 0); }

// Rotation of `deg` degrees about a unit axis. Multiples of 90° come out exact, so that a
// model turned by 180° stands exactly where it was put (no 1e-7 drift in comparisons).
Quat angleAxisDeg(float deg, const Vec3& unitAxis);

// Rotation from Euler angles in degrees, applied z, then x, then y (yaw last), so a pure
// yaw of a degrees turns +z towards +x.
inline Quat eulerDeg(float x, float y, float z) {
    return angleAxisDeg(y, Vec3(0, 1, 0)) * angleAxisDeg(x, Vec3(1, 0, 0)) * angleAxisDeg(z, Vec3(0, 0, 1));
}
inline Quat eulerDeg(const Vec3& e) { return eulerDeg(e.x, e.y, e.z); }
inline Quat yawDeg(float y) { return angleAxisDeg(y, Vec3(0, 1, 0)); }

// Euler angles in degrees (each in [0, 360)) of a rotation built as eulerDeg does.
Vec3 toEulerDeg(const Quat& q);

// Angle between two rotations in degrees, 0..180.
float angleBetweenDeg(const Quat& a, const Quat& b);

// Moves `from` towards `to` by at most `maxStep`, never past it.
Vec3 moveTowards(const Vec3& from, const Vec3& to, float maxStep);

// Turns `from` towards `to` by at most `maxDeg` degrees, never past it.
Quat rotateTowards(const Quat& from, const Quat& to, float maxDeg);

// The same bits (so -0 differs from +0, and a NaN equals itself): for caches that must give
// back exactly what a fresh computation would.
template <class T>
inline bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Exact component-wise equality, as the game's "differs from" tests use.
inline bool sameVec(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool sameQuat(const Quat& a, const Quat& b) {
    return a.w == b.w && a.x == b.x && a.y == b.y && a.z == b.z;
}

}  // namespace lh
