// The autoplay bot's hands in a run: from what it has noticed of the road it picks the next move
// (a lane change of one or two lanes, a jump, a duck or a shot) and the moment to start its
// gesture. It looks ahead over a horizon of frames and keeps only moves after which the dog can
// still get through everything it sees, then times the chosen move inside the span of start
// frames that work, as far from both ends as the player's unsteadiness needs. The dog's moves are
// the game's own: the jump and duck keys of data/dogs.json at the tempo the road sets, the
// sideways speed of the dog controller. Plain object; a plan allocates nothing.
#pragma once

#include <array>
#include <cstdint>

#include "app/AutoplaySight.h"
#include "content/DogRigContent.h"

namespace lh {

class Random;

class AutoplayPilot {
public:
    enum class Move : std::uint8_t { None, Left, Right, Left2, Right2, Jump, Duck, Shoot };

    // Frames a swipe's pointer needs before the recogniser raises it (it has to travel past the
    // threshold), frames a swipe holds the pointer, frames a tap holds it.
    static constexpr int kSwipeLatency = 2;
    static constexpr int kSwipeFrames = 6;
    static constexpr int kTapFrames = 2;
    static constexpr int kHorizon = 150;  // frames looked ahead

    using Noticed = std::array<bool, AutoplaySight::kMaxHurdles>;

    explicit AutoplayPilot(const DogRigContent::Moves& moves) : m_moves(moves) {}

    // A run has begun (or been continued): forget the last one's moves.
    void reset();

    // What to begin at the start of the coming frame. `now` is the game time the last frame left,
    // `step` the game time one frame counts, `handsBusy` the frames the pointer is still held by
    // a gesture, `spread` the player's timing error in frames: each planned move gets a new draw
    // from -spread to +spread. Hurdles whose `noticed` entry is false are not seen yet. The caller
    // plays the move's gesture and then calls started().
    Move decide(const AutoplaySight& sight, const Noticed& noticed, double now, float step, int handsBusy, int spread,
                Random& random);
    // The gesture of `m` began at `now`.
    void started(Move m, double now, float step);

private:
    struct Pose {
        float x = 0;  // across the road, from the lane the move started in
        float floor = 0;
        float top = 0;
    };
    // The frames a move may start at, and the one chosen.
    struct Span {
        int lo = 0, hi = 0, target = 0;
    };
    Move plan(const AutoplaySight& sight, int busy, int earliest, int spread, Span& span);
    void look(const AutoplaySight& sight, float step);
    std::uint64_t signature(const AutoplaySight& sight, const Noticed& noticed, int spread) const;
    void prepare(const AutoplaySight& sight, const Noticed& noticed);
    bool hits(int k, float x0, float x1, float floor, float top) const;
    bool startClear(Move m, int lane, int fireStep, bool future) const;
    int duration(Move m) const;
    static int destination(Move m, int lane);
    Pose pose(Move m, int j) const;
    void makePoses();
    static int slotOf(Move m);
    bool allowed(Move m, const AutoplaySight& s, int lane) const;
    int coinsAhead(const AutoplaySight& s, int lane) const;
    Move shot(const AutoplaySight& s, const Noticed& noticed) const;

    DogRigContent::Moves m_moves;
    double m_freeAt = 0;  // game time the dog's last move ends
    // The move being waited for, the game time it aims at and the error drawn for it.
    Move m_planned = Move::None;
    double m_plannedAt = 0;
    int m_error = 0;

    // One plan's picture of the road (kept between plans, so a plan allocates nothing).
    float m_step = 1.0f / 60;
    float m_speed = 0;
    float m_height = 3.3f;
    float m_halfWidth = 1.2f;
    float m_rear = 0, m_front = 0;
    float m_clip = 1;
    float m_laneSpeed = 64.28f;
    int m_lane = 1;
    std::array<AutoplaySight::Hurdle, AutoplaySight::kMaxHurdles> m_hurdles{};
    int m_count = 0;
    std::array<std::uint64_t, kHorizon + 1> m_active{};  // hurdles level with the dog, per frame
    std::array<std::array<bool, kHorizon + 1>, 3> m_standHit{};
    std::array<std::array<bool, kHorizon + 1>, 3> m_free{};  // standing there, with a way on
    // Each move's poses frame by frame from the frame its swipe is raised (index 0 is the pose
    // before), and its length in frames.
    static constexpr int kMaxPose = 2 * kHorizon + 2;
    std::array<std::array<Pose, kMaxPose + 1>, 6> m_poses{};
    std::array<int, 6> m_durations{};

    // The last plan, kept while nothing it was made from changes but the road's steady
    // approach: its frames are then the same, one frame nearer each frame.
    std::uint64_t m_signature = 0;
    double m_planTime = 0;
    Move m_cachedMove = Move::None;
    Span m_cachedSpan;
};

}  // namespace lh
