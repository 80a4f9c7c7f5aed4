/*
 * Computes the eased fraction for a tween's progress. applyEase settles the two ends first and
 * then evaluates one closed form, chosen by the enumerator, on the open interval between them. The
 * power curves share powIn, powOut and powInOut, and the bounce curves are built from outBounce by
 * mirroring and halving. Nothing is stored between calls.
 */
#include "platform/Ease.h"

#include <cmath>

namespace lh {

namespace {

constexpr float kPi = 3.14159265358979f;
// Overshoot of the Back curves (about 10 %), and its larger in-out variant.
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas with the same steepness, with low points at 0, 0.75, 0.9375 and 0.984375.
// Neighbouring pieces meet at 1: at t = 1/d the first gives 1, and the second gives 0.25 + 0.75.
float outBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float powIn(float t, int p) {
    float r = 1;
    for (int i = 0; i < p; ++i) r *= t;
    return r;
}
float powOut(float t, int p) { return 1 - powIn(1 - t, p); }
// Two half-size copies that meet at 0.5. With p = 2, t = 0.25 gives 0.125 and t = 0.75 gives
// 0.875.
float powInOut(float t, int p) {
    return t < 0.5f ? powIn(2 * t, p) / 2 : 1 - powIn(-2 * t + 2, p) / 2;
}

}  // namespace

// The test for "not above 0" also catches nan, which therefore yields 0.
float applyEase(Ease e, float t) {
    // Exact ends for every curve: a tween must land on its values, and a back-and-forth loop
    // must come back to exactly where it began.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad: return powIn(t, 2);
        case Ease::OutQuad: return powOut(t, 2);
        case Ease::InOutQuad: return powInOut(t, 2);
        case Ease::InCubic: return powIn(t, 3);
        case Ease::OutCubic: return powOut(t, 3);
        case Ease::InOutCubic: return powInOut(t, 3);
        case Ease::InQuart: return powIn(t, 4);
        case Ease::OutQuart: return powOut(t, 4);
        case Ease::InOutQuart: return powInOut(t, 4);
        case Ease::InQuint: return powIn(t, 5);
        case Ease::OutQuint: return powOut(t, 5);
        case Ease::InOutQuint: return powInOut(t, 5);
        // Near t = 0 this tends to 2^-10, about 0.001, so the exact 0 comes from the early return.
        case Ease::InExpo: return std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo: return 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
        // Dips below 0 before rising: t = 0.5 gives about -0.088. OutBack mirrors it and reaches
        // about 1.088 there.
        case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            const float u = t - 1;
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            if (t < 0.5f) {
                const float u = 2 * t;
                return u * u * ((kBackInOut + 1) * u - kBackInOut) / 2;
            }
            const float u = 2 * t - 2;
            return (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2) / 2;
        }
        case Ease::InElastic: {
            constexpr float c = 2 * kPi / 3;
            return -std::pow(2.0f, 10 * t - 10) * std::sin((10 * t - 10.75f) * c);
        }
        case Ease::OutElastic: {
            constexpr float c = 2 * kPi / 3;
            return std::pow(2.0f, -10 * t) * std::sin((10 * t - 0.75f) * c) + 1;
        }
        case Ease::InOutElastic: {
            constexpr float c = 2 * kPi / 4.5f;
            // Both halves share this sine; only the sign and the direction of the exponential
            // envelope differ.
            const float s = std::sin((20 * t - 11.125f) * c);
            return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * s) / 2 : std::pow(2.0f, -20 * t + 10) * s / 2 + 1;
        }
        case Ease::InBounce: return 1 - outBounce(1 - t);
        case Ease::OutBounce: return outBounce(t);
        case Ease::InOutBounce: return t < 0.5f ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
    }
    // Reached only for a value that is not an enumerator, which is then treated as linear.
    return t;
}

}  // namespace lh
