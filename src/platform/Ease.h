// Easing curves: stateless functions that bend a tween's progress t in [0, 1] into the eased
// fraction, following the usual closed forms. Every curve gives exactly 0 at t = 0 and exactly 1
// at t = 1 (Back and Elastic overshoot in between), so a tween lands on its values exactly.
#pragma once

namespace lh {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// The default curve of every tween.
constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased fraction of progress t; t is clamped to [0, 1] first.
float applyEase(Ease e, float t);

}  // namespace lh
