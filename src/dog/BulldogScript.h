// Receives the clip events of the dog's model: footsteps, the jump and drag sounds and a small
// camera shake. Sits next to the dog's Animator. Lifecycle: onAnimationEvent only.
#pragma once

#include <string_view>

#include "platform/Component.h"

namespace lh {

class BulldogScript : public Component {
public:
    void playRunSound();
    void playJumpSound();
    void playDragSound();
    void shakeCam();

    void onAnimationEvent(std::string_view name) override;
};

}  // namespace lh
