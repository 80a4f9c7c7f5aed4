// A thrown bomb: flies in a one-second arc from the cat's gun onto a lane `length` units ahead,
// then rolls towards the dog with the road until it is hit, shot or left behind. Its contact
// rules are those of its WallController (type Bomb). While it flies, its landing marker (if the
// template has one) lies on the road where it will come down. Uses update() and lateUpdate().
#pragma once

#include <cstdint>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace lh {

class BombController : public Component {
public:
    enum class Position : std::int32_t { Left = 0, Center = 1, Right = 2 };

    static constexpr float kFlightSeconds = 1;

    bool isDown = false;
    float length = 45;  // how far ahead of its start it lands
    // A child shown on the road at the landing point during the flight, then hidden (scene
    // data; none is fine).
    Weak<GameObject> landingMarker;

    void shoot(Position direction);

    // The middle and landing x of a throw from x in a direction (no side effects).
    static void flightX(float x, Position direction, float& middleX, float& landingX);

protected:
    void update() override;
    void lateUpdate() override;

private:
    Vec3 m_landing{0};
    bool m_flying = false;
};

}  // namespace lh
