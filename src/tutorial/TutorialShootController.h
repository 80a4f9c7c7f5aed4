// On the contact volume of the shooting-lesson obstacle set: the lesson volume ahead of the dog
// reaching it opens the shooting lesson. Lifecycle: onContactEnter() only.
#pragma once

#include "platform/Component.h"

namespace lh {

class TutorialShootController : public Component {
public:
    void onContactEnter(Collider& other) override;
};

}  // namespace lh
