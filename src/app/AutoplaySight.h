// What the autoplay bot sees of a run, read from the scene each frame the way a player looks at
// the screen: the obstacles on the road ahead with their lanes and sizes, the bombs (a thrown one
// by the target ring on its landing lane), the coins and the shield icon, and its own dog (lane,
// contact volume, charges, whether a shot is still flying). Reading changes nothing in the game;
// the bot acts only through the pointer. Fixed-size arrays, so a look allocates nothing.
#pragma once

#include <array>
#include <cstdint>

namespace lh {

struct AutoplaySight {
    enum class Kind : std::uint8_t { Low, Tall, Bar, Bomb };
    static const char* kindName(Kind k);  // "low wall", "tall wall", "crossroad", "bomb"

    // An obstacle's box in world units. z is where it stands now; a bomb still in the air is
    // put where it would be had it rolled with the road since landing (its ring's z moved on by
    // the flight time left), so that every hurdle is a box moving towards the dog at `speed`.
    struct Hurdle {
        Kind kind = Kind::Low;
        float x0 = 0, x1 = 0;
        float nearZ = 0, farZ = 0;
        float bottom = 0, top = 0;
        std::uint64_t id = 0;  // the object's handle: the same object keeps it while it lives
        bool flying = false;   // a bomb on its way down
        bool shootable = false;  // a wall or a landed bomb: the laser breaks it
    };
    struct Pickup {
        float x = 0, z = 0, y = 0;
        bool shield = false;
    };

    static constexpr int kMaxHurdles = 64;
    static constexpr int kMaxPickups = 96;

    // The run as the screen shows it; `live` is false outside a run the dog can be steered in.
    bool live = false;
    float speed = 0;      // road units per second of game time
    float clipSpeed = 1;  // how much faster than their seconds the dog's clips play
    std::array<Hurdle, kMaxHurdles> hurdles{};
    int hurdleCount = 0;
    std::array<Pickup, kMaxPickups> pickups{};
    int pickupCount = 0;

    // The dog.
    bool hasDog = false;
    int lane = 1;              // the lane it is in or heading for, 0..2
    float x = 0;               // its volume's middle across the road
    float laneSpeed = 64.28f;  // sideways units per second
    float rear = 0, front = 0;  // its volume along the road (world z)
    float halfWidth = 1.2f;
    float floor = 0, top = 0;  // its volume's bottom and top now (a jump lifts, a duck lowers)
    float height = 3.3f;       // the volume's height standing
    int fire = 0;              // laser charges
    bool laserFlying = false;
    bool shield = false;
    // Which swipes steer and whether a tap fires (the lessons switch them).
    bool left = true, right = true, up = true, down = true, tap = true;

    // Looks at the scene as the last frame left it.
    void look();

    static int laneOf(float x);  // 0, 1 or 2 by the nearest lane centre
    static float laneX(int lane) { return (static_cast<float>(lane) - 1) * 9.0f; }
};

}  // namespace lh
