// The dog as a run plays it, against a stretch of road: is there a way through that a person
// can hit? Moves are lane changes (one lane, or two with a double swipe), jumps and ducks, one
// at a time; each may start anywhere in a window of the given length and still get through,
// whatever the time within the window. The contact volumes are boxes (a bomb's sphere is taken
// as its box), widened in time by a margin for the frame steps, and every sweep along the road
// is tested over whole time steps, so the search never finds a way the game would not have.
#pragma once

#include <string>
#include <vector>

#include "content/DogRigContent.h"
#include "content/RunContent.h"

namespace lh::waythrough {

// One breed at one road speed: the clips play `clipSpeed` times faster than their seconds.
struct Dog {
    float roadSpeed = 50;
    float clipSpeed = 1;
    float laneSpeed = 64.28571f;  // sideways, units per second
    DogRigContent::Moves moves;
    DogRigContent::Volume volume;
};

// A box on the road, in the stretch's own frame: along the road from its origin, across the
// road by lane, and up from the road.
struct Hurdle {
    int lane = 1;
    float nearZ = 0, farZ = 0;
    float bottom = 0, top = 0;
    float width = 8;
    std::string what;
};

struct Rules {
    float window = 0.25f;  // seconds in which a move may start
    float margin = 1.0f / 60;
    float step = 1.0f / 120;  // seconds the search advances at a time
};

// The times of a stretch, seconds from the moment its origin is level with the middle of the
// dog's volume (which the stretch approaches at the road speed).
float firstContact(const std::vector<Hurdle>& hs, const Dog& dog, const Rules& r);
float lastContact(const std::vector<Hurdle>& hs, const Dog& dog, const Rules& r);

// Whether the dog, free (running straight, no move under way) in `lane` at time `entry`, can
// get through every hurdle and be free again (in any lane) by `deadline`.
bool wayThrough(const std::vector<Hurdle>& hs, const Dog& dog, const Rules& r, int lane, float entry,
                float deadline);

// The hurdles of an obstacle set as the content builds them.
std::vector<Hurdle> hurdlesOf(const RunContent& c, const RunContent::ObstacleSet& set);
// Two bombs of one volley, on every lane but `freeLane`, landed at z = 0.
std::vector<Hurdle> bombRow(const RunContent& c, int freeLane);

// The speeds a run's road takes, in the order the ramp reaches them (50, then a step of 5 %
// of the configured speed every 4 s up to the ceiling), with the clips' speed at each.
struct RoadSpeed {
    float speed;
    float clipSpeed;
};
std::vector<RoadSpeed> rampSpeeds(const RunContent& c);
float clipSpeedAt(const RunContent& c, float speed);

}  // namespace lh::waythrough
