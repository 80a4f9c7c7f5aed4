// The laser shot: flies forward against the oncoming road for 2.5 s of game time, breaks the
// first wall or bomb it meets and goes with it; crossroads, coins and icons let it pass.
// Uses start() (its lifetime), update() and onContactEnter().
#pragma once

#include "platform/Component.h"

namespace lh {

class LaserController : public Component {
public:
    static constexpr float kLifeSeconds = 2.5f;
    static constexpr float kStillRoadSpeed = 50;  // while the road stands the shot still flies

    void onContactEnter(Collider& other) override;

protected:
    void start() override;
    void update() override;
};

}  // namespace lh
