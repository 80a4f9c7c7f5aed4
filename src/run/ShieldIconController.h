// The shield icon the road drops on a lane: gives the dog a shield when it runs into it and
// clears whatever else overlaps it on the road during a run (in the menu, where a run may have
// left it, it clears nothing). Uses start() and onContactEnter().
#pragma once

#include "platform/Component.h"

namespace lh {

class ShieldIconController : public Component {
public:
    void onContactEnter(Collider& other) override;

protected:
    void start() override;
};

}  // namespace lh
