// One coin icon of a shower: flies from where it stands through a bend to its end point, then
// plays the coin sound and removes itself. Set startPos and endPos, then call anim(); the
// flight is a tween owned by this component, so it ends with the icon. Lifecycle: onDisable()
// removes an icon switched off in flight (its panel went away): it could never land.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace lh {

class AnimCoin : public Component {
public:
    static constexpr float kFlightSeconds = 1;  // game time of one flight

    Vec3 startPos{0};  // canvas world units
    Vec3 endPos{0};

    void anim();

protected:
    void onDisable() override;

private:
    bool m_flying = false;
};

}  // namespace lh
