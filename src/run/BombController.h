// A thrown bomb: flies in a one-second arc from the cat's gun onto a lane 45 units ahead, then
// rolls towards the dog with the road until it is hit, shot or left behind. Its contact rules
// are those of its WallController (type Bomb). Uses update().
#pragma once

#include <cstdint>

#include "platform/Component.h"
#include "platform/Math.h"

namespace lh {

class BombController : public Component {
public:
    enum class Position : std::int32_t { Left = 0, Center = 1, Right = 2 };

    static constexpr float kFlightSeconds = 1;

    bool isDown = false;
    float length = 45;  // how far ahead of its start it lands

    void Shoot(Position direction);

    // The middle and landing x of a throw from x in a direction (no side effects).
    static void flightX(float x, Position direction, float& middleX, float& landingX);

protected:
    void update() override;
};

}  // namespace lh
