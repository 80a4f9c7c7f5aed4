// A coin on the road: picks one of three spins when it appears and, when the dog runs into it,
// vanishes and adds one run coin. Uses start(), onEnable() and onContactEnter().
#pragma once

#include "platform/Component.h"

namespace lh {

class CoinController : public Component {
public:
    void onContactEnter(Collider& other) override;

protected:
    void start() override;
    void onEnable() override;

private:
    void pickSpin();
};

}  // namespace lh
