#include "app/AutoplayPilot.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Random.h"

namespace lh {

namespace {

constexpr float kLane = 9;
// The game's contact test counts boxes that touch; a hair of margin keeps a plan off the edge.
constexpr float kMargin = 0.02f;
// A double swipe's second swipe comes a whole gesture after the first.
constexpr int kSecondSwipe = AutoplayPilot::kSwipeFrames;
// A plan is made afresh at least this often, however quiet the road.
constexpr int kReplanFrames = 30;
// Frames of slack beyond the player's own spread that make a move comfortable.
constexpr int kComfort = 3;
// Coins are only worth a detour this far ahead (seconds of game time).
constexpr float kCoinSeconds = 1.5f;
// A shot needs time to reach its target: the laser and the road close in at twice the speed.
constexpr float kShotMinSeconds = 0.35f;
constexpr float kShotRange = 150;

using Move = AutoplayPilot::Move;
constexpr Move kMoves[6] = {Move::Left, Move::Right, Move::Jump, Move::Duck, Move::Left2, Move::Right2};

int ceilSteps(float seconds, float step) {
    if (!(step > 0)) return 0;
    return static_cast<int>(std::ceil(seconds / step - 1e-4f));
}

}  // namespace

void AutoplayPilot::reset() {
    m_signature = 0;
    m_freeAt = 0;
    m_planned = Move::None;
    m_plannedAt = 0;
    m_error = 0;
}

int AutoplayPilot::destination(Move m, int lane) {
    switch (m) {
        case Move::Left:
            return lane - 1;
        case Move::Right:
            return lane + 1;
        case Move::Left2:
            return lane - 2;
        case Move::Right2:
            return lane + 2;
        default:
            return lane;
    }
}

bool AutoplayPilot::allowed(Move m, const AutoplaySight& s, int lane) const {
    const int to = destination(m, lane);
    if (to < 0 || to > 2) return false;
    switch (m) {
        case Move::Left:
        case Move::Left2:
            return s.left;
        case Move::Right:
        case Move::Right2:
            return s.right;
        case Move::Jump:
            return s.up;
        case Move::Duck:
            return s.down;
        default:
            return false;
    }
}

int AutoplayPilot::slotOf(Move m) {
    for (int i = 0; i < 6; ++i)
        if (kMoves[i] == m) return i;
    return -1;
}

int AutoplayPilot::duration(Move m) const {
    const int i = slotOf(m);
    return i < 0 ? 0 : m_durations[static_cast<std::size_t>(i)];
}

AutoplayPilot::Pose AutoplayPilot::pose(Move m, int j) const {
    const int i = slotOf(m);
    if (i < 0) return Pose{0, 0, m_height};
    const auto& poses = m_poses[static_cast<std::size_t>(i)];
    return poses[static_cast<std::size_t>(std::clamp(j + 1, 0, kMaxPose))];
}

void AutoplayPilot::makePoses() {
    const float sideStep = m_laneSpeed * m_step;
    for (int i = 0; i < 6; ++i) {
        const Move m = kMoves[i];
        auto& poses = m_poses[static_cast<std::size_t>(i)];
        int d = 0;
        float x = 0;
        poses[0] = Pose{0, 0, m_height};  // standing, before the swipe is raised
        for (int j = 0; j < kMaxPose; ++j) {
            Pose p{0, 0, m_height};
            bool done = false;
            switch (m) {
                case Move::Left:
                case Move::Right:
                case Move::Left2:
                case Move::Right2: {
                    // The dog moves a step's worth in the frame the swipe is raised; a double
                    // swipe's second swipe comes a whole gesture after the first.
                    const bool twice = m == Move::Left2 || m == Move::Right2;
                    const float goal = twice && j >= kSecondSwipe ? 2 * kLane : kLane;
                    x = std::min(goal, x + sideStep);
                    p.x = m == Move::Left || m == Move::Left2 ? -x : x;
                    done = x >= (twice ? 2 * kLane : kLane);
                    break;
                }
                case Move::Jump: {
                    // The clip starts at its first key in the frame the swipe is raised.
                    const float t = static_cast<float>(j) * m_step * m_clip;
                    p.floor = m_moves.lift(t);
                    p.top = p.floor + m_height;
                    done = t >= m_moves.jumpSeconds + m_step * m_clip;
                    break;
                }
                case Move::Duck: {
                    const float t = static_cast<float>(j) * m_step * m_clip;
                    p.top = m_height * m_moves.squat(t);
                    done = t >= m_moves.duckSeconds + m_step * m_clip;
                    break;
                }
                default:
                    done = true;
                    break;
            }
            poses[static_cast<std::size_t>(j + 1)] = p;
            d = j;
            if (done) break;
        }
        m_durations[static_cast<std::size_t>(i)] = d;
    }
}

bool AutoplayPilot::hits(int k, float x0, float x1, float floor, float top) const {
    if (k < 0 || k > kHorizon) return false;
    std::uint64_t mask = m_active[static_cast<std::size_t>(k)];
    while (mask) {
        const int i = __builtin_ctzll(mask);
        mask &= mask - 1;
        const AutoplaySight::Hurdle& h = m_hurdles[static_cast<std::size_t>(i)];
        if (x0 - kMargin <= h.x1 && x1 + kMargin >= h.x0 && floor - kMargin <= h.top && top + kMargin >= h.bottom)
            return true;
    }
    return false;
}

void AutoplayPilot::look(const AutoplaySight& s, float step) {
    m_step = step;
    m_speed = s.speed;
    m_clip = s.clipSpeed;
    m_laneSpeed = s.laneSpeed;
    m_halfWidth = s.halfWidth;
    m_rear = s.rear;
    m_front = s.front;
    m_lane = s.lane;
    m_height = s.height;
}

std::uint64_t AutoplayPilot::signature(const AutoplaySight& s, const Noticed& noticed, int spread) const {
    // FNV-1a over everything a plan is made from, but the distances that shrink every frame.
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= (v >> (8 * i)) & 0xff;
            h *= 1099511628211ull;
        }
    };
    auto bits = [](float f) {
        std::uint32_t u = 0;
        std::memcpy(&u, &f, sizeof u);
        return static_cast<std::uint64_t>(u);
    };
    mix(static_cast<std::uint64_t>(s.lane) | (s.left ? 16u : 0u) | (s.right ? 32u : 0u) | (s.up ? 64u : 0u) |
        (s.down ? 128u : 0u));
    mix(bits(s.speed) | (bits(m_step) << 32));
    mix(bits(s.clipSpeed) | (bits(s.height) << 32));
    mix(static_cast<std::uint64_t>(spread));
    // Only what is within the horizon's reach: a hurdle coming into it changes the plan.
    const float reach = m_front + m_speed * m_step * static_cast<float>(kHorizon + 2);
    for (int i = 0; i < s.hurdleCount; ++i) {
        const AutoplaySight::Hurdle& hu = s.hurdles[static_cast<std::size_t>(i)];
        if (!noticed[static_cast<std::size_t>(i)] || hu.nearZ > reach || hu.farZ < m_rear - 1) continue;
        mix(hu.id);
        mix(static_cast<std::uint64_t>(hu.kind) | (hu.flying ? 8u : 0u));
    }
    int coins = 0;
    for (int i = 0; i < s.pickupCount; ++i) coins += s.pickups[static_cast<std::size_t>(i)].z < reach ? 1 : 0;
    mix(static_cast<std::uint64_t>(coins));
    return h;
}

void AutoplayPilot::prepare(const AutoplaySight& s, const Noticed& noticed) {
    makePoses();
    m_count = 0;
    for (int i = 0; i < s.hurdleCount; ++i) {
        if (!noticed[static_cast<std::size_t>(i)]) continue;
        const AutoplaySight::Hurdle& h = s.hurdles[static_cast<std::size_t>(i)];
        if (h.farZ < m_rear - 1) continue;  // behind the dog already
        m_hurdles[static_cast<std::size_t>(m_count++)] = h;
    }
    m_active.fill(0);
    const float perStep = m_speed * m_step;
    for (int i = 0; i < m_count; ++i) {
        const AutoplaySight::Hurdle& h = m_hurdles[static_cast<std::size_t>(i)];
        int k0 = 0, k1 = kHorizon;
        // Level with the dog while the stretch it sweeps in a frame overlaps the dog's volume.
        if (perStep > 0) {
            k0 = std::max(0, static_cast<int>(std::ceil((h.nearZ - m_front - kMargin) / perStep)));
            k1 = std::min(kHorizon, static_cast<int>(std::floor((h.farZ - m_rear + kMargin) / perStep)) + 1);
        } else if (h.nearZ > m_front + kMargin || h.farZ < m_rear - kMargin) {
            continue;
        }
        for (int k = k0; k <= k1; ++k) m_active[static_cast<std::size_t>(k)] |= std::uint64_t{1} << i;
    }
    for (int l = 0; l < 3; ++l) {
        const float x = AutoplaySight::laneX(l);
        for (int k = 0; k <= kHorizon; ++k)
            m_standHit[static_cast<std::size_t>(l)][static_cast<std::size_t>(k)] =
                hits(k, x - m_halfWidth, x + m_halfWidth, 0, m_height);
    }
    // Backwards: standing in a lane at a frame is good when the dog can stand on, or start a
    // move the next frame after which it is good again. Past the horizon all is well.
    for (int l = 0; l < 3; ++l)
        m_free[static_cast<std::size_t>(l)][kHorizon] = !m_standHit[static_cast<std::size_t>(l)][kHorizon];
    for (int k = kHorizon - 1; k >= 0; --k)
        for (int l = 0; l < 3; ++l) {
            bool ok = false;
            if (!m_standHit[static_cast<std::size_t>(l)][static_cast<std::size_t>(k)]) {
                ok = m_free[static_cast<std::size_t>(l)][static_cast<std::size_t>(k + 1)];
                for (Move m : kMoves) {
                    if (ok) break;
                    ok = allowed(m, s, l) && startClear(m, l, k + 1, true);
                }
            }
            m_free[static_cast<std::size_t>(l)][static_cast<std::size_t>(k)] = ok;
        }
}

// A move raised at `fireStep` from standing in `lane` meets nothing on its way and leaves the
// dog standing where it can go on.
bool AutoplayPilot::startClear(Move m, int lane, int fireStep, bool future) const {
    const int d = duration(m);
    const float base = AutoplaySight::laneX(lane);
    Pose prev = pose(m, -1);
    for (int j = 0; j <= d; ++j) {
        const int k = fireStep + j;
        if (k > kHorizon) return true;
        const Pose p = pose(m, j);
        // The frame sweeps the dog from its last pose to this one: test the box around both.
        const float x0 = base + std::min(prev.x, p.x) - m_halfWidth;
        const float x1 = base + std::max(prev.x, p.x) + m_halfWidth;
        if (hits(k, x0, x1, std::min(prev.floor, p.floor), std::max(prev.top, p.top))) return false;
        prev = p;
    }
    const int end = fireStep + d;
    return !future || end > kHorizon || m_free[static_cast<std::size_t>(destination(m, lane))][static_cast<std::size_t>(end)];
}

int AutoplayPilot::coinsAhead(const AutoplaySight& s, int lane) const {
    const float x = AutoplaySight::laneX(lane);
    float until = m_front + m_speed * kCoinSeconds;
    for (int i = 0; i < m_count; ++i) {
        const AutoplaySight::Hurdle& h = m_hurdles[static_cast<std::size_t>(i)];
        if (h.x0 <= x && h.x1 >= x && h.nearZ > m_front) until = std::min(until, h.nearZ);
    }
    int n = 0;
    for (int i = 0; i < s.pickupCount; ++i) {
        const AutoplaySight::Pickup& p = s.pickups[static_cast<std::size_t>(i)];
        if (std::fabs(p.x - x) > 2 || p.z < m_front || p.z > until || p.y > m_height) continue;
        n += p.shield ? 5 : 1;
    }
    return n;
}

Move AutoplayPilot::plan(const AutoplaySight& s, int busy, int earliest, int spread, Span& span) {
    const int lane = m_lane;
    const auto laneIndex = static_cast<std::size_t>(lane);
    // How long the dog may simply stand in its lane once its last move is done.
    int lastStandFrame = busy - 1;
    for (int k = std::max(0, busy); k <= kHorizon && !m_standHit[laneIndex][static_cast<std::size_t>(k)]; ++k)
        lastStandFrame = k;
    const bool mustMove = lastStandFrame < kHorizon;
    const int hereCoins = coinsAhead(s, lane);
    // The stretch of frames in which standing on would meet something: a move is an answer if
    // the dog is through it, or out of its way, when that stretch has passed.
    int threatEnd = lastStandFrame + 1;
    while (threatEnd < kHorizon && m_standHit[laneIndex][static_cast<std::size_t>(threatEnd + 1)])
        ++threatEnd;

    Move best = Move::None;
    int bestScore = -1000000;
    Span bestSpan;
    // First only moves that leave a way on; when none does, any move that itself meets nothing.
    for (int pass = 0; pass < 2 && best == Move::None; ++pass) {
        const bool future = pass == 0;
        if (!future && !mustMove) break;
        for (Move m : kMoves) {
            if (!allowed(m, s, lane)) continue;
            const int to = destination(m, lane);
            const bool side = to != lane;
            // With nothing in the way only a step aside: to the coins, or back to the middle
            // lane, from where either side is one lane away.
            if (!mustMove && !(m == Move::Left || m == Move::Right)) continue;
            const int last = mustMove ? std::min(lastStandFrame + 1, kHorizon) : kHorizon;
            int runStart = -1;
            for (int k = earliest; k <= last + 1; ++k) {
                const bool ok = k <= last && startClear(m, lane, k, future);
                if (ok && runStart < 0) runStart = k;
                if (ok || runStart < 0) continue;
                const int lo = runStart, hi = k - 1;
                runStart = -1;
                const int len = hi - lo + 1;
                const int centre = lo + (len - 1) / 2;
                // A narrow span is aimed at its middle; a wide one early, but with room for the
                // player's error before its start.
                const int t = len < 2 * spread + 1 ? centre : std::min(centre, lo + spread + kComfort);
                const int slack = std::min(t - lo, hi - t);
                const int coins = coinsAhead(s, to);
                int score = 10 * std::min(slack, spread + kComfort) + 2 * coins;
                if (side) score += m == Move::Left || m == Move::Right ? 4 : 1;
                if (mustMove) {
                    // A step into a lane that is blocked at the same place only puts the
                    // problem off, and leaves less time for the real answer.
                    bool answers = true;
                    for (int kk = t + duration(m); kk <= threatEnd && answers; ++kk)
                        answers = kk < 0 || kk > kHorizon ||
                                  !m_standHit[static_cast<std::size_t>(to)][static_cast<std::size_t>(kk)];
                    if (answers) score += 100;
                }
                if (!mustMove) {
                    // An optional step: comfortable, worth it, and into a lane with nothing in
                    // it as far as the dog can see.
                    if (slack < spread + 1) continue;
                    const bool toMiddle = to == 1 && coins >= hereCoins;
                    if (coins < hereCoins + 2 && !toMiddle) continue;
                    bool open = true;
                    for (int kk = t; kk <= kHorizon && open; ++kk)
                        open = !m_standHit[static_cast<std::size_t>(to)][static_cast<std::size_t>(kk)];
                    if (!open) continue;
                }
                if (score > bestScore) {
                    bestScore = score;
                    best = m;
                    bestSpan = Span{lo, hi, t};
                }
            }
        }
    }
    span = bestSpan;
    return best;
}

Move AutoplayPilot::shot(const AutoplaySight& s, const Noticed& noticed) const {
    if (!s.tap || s.fire <= 0 || s.laserFlying || m_speed <= 0) return Move::None;
    const float x = AutoplaySight::laneX(m_lane);
    if (std::fabs(s.x - x) > 0.2f) return Move::None;  // the shot flies straight down its lane
    const AutoplaySight::Hurdle* target = nullptr;
    for (int i = 0; i < s.hurdleCount; ++i) {
        const AutoplaySight::Hurdle& h = s.hurdles[static_cast<std::size_t>(i)];
        if (!noticed[static_cast<std::size_t>(i)] || h.x0 > x || h.x1 < x || h.nearZ < m_front) continue;
        if (!target || h.nearZ < target->nearZ) target = &h;
    }
    // The laser passes through crossroads: the first wall or bomb down the lane is its mark.
    if (!target || !target->shootable) return Move::None;
    if ((target->nearZ - m_front) / m_speed < kShotMinSeconds || target->nearZ > m_front + kShotRange)
        return Move::None;
    return Move::Shoot;
}

Move AutoplayPilot::decide(const AutoplaySight& sight, const Noticed& noticed, double now, float step, int handsBusy,
                           int spread, Random& random) {
    if (!sight.live || !sight.hasDog || !(step > 0) || !(sight.speed > 0)) {
        m_planned = Move::None;
        return Move::None;
    }
    look(sight, step);
    const int busy = std::max(0, ceilSteps(static_cast<float>(m_freeAt - now), step));
    const int fireNow = kSwipeLatency + 1;
    const int earliest = std::max(handsBusy + fireNow, busy);
    Span span;
    Move m = Move::None;
    // The road has only come nearer since the last plan: the same plan, its frames moved on.
    const std::uint64_t sig = signature(sight, noticed, spread);
    const int elapsed = static_cast<int>(std::lround((now - m_planTime) / step));
    bool reuse = sig == m_signature && busy == 0 && handsBusy == 0 && elapsed >= 0 && elapsed <= kReplanFrames;
    if (reuse) {
        m = m_cachedMove;
        span = m_cachedSpan;
        span.lo = std::max(span.lo - elapsed, earliest);
        span.hi -= elapsed;
        span.target -= elapsed;
        reuse = m == Move::None || span.hi >= span.lo;
    }
    if (!reuse) {
        prepare(sight, noticed);
        m = plan(sight, busy, earliest, spread, span);
        m_signature = busy == 0 && handsBusy == 0 ? sig : 0;
        m_planTime = now;
        m_cachedMove = m;
        m_cachedSpan = span;
    }
    if (m == Move::None) {
        m_planned = Move::None;
        if (handsBusy == 0 && busy == 0) return shot(sight, noticed);
        return Move::None;
    }
    int target = span.target;
    if (m == m_planned) {
        // The moment chosen for this move stays while it is still well inside the span that
        // works, or is already due (the error drawn for it may still be waiting): chosen again
        // each frame, an early move would be put off for ever.
        const int before = static_cast<int>(std::lround((m_plannedAt - now) / step));
        const int margin = std::min(spread, (span.hi - span.lo) / 2);
        const bool inside = before >= span.lo + margin && before <= span.hi - margin;
        const bool due = span.lo <= earliest && before <= span.hi - margin;
        if (inside || due) target = before;
    } else {
        m_planned = m;
        m_error = spread > 0 ? random.range(-spread, spread + 1) : 0;
    }
    const double at = now + static_cast<double>(target) * step;
    m_plannedAt = at;
    const int go = target + m_error;
    if (handsBusy == 0 && go <= fireNow && busy <= fireNow) return m;
    // Time for a shot before the move is due.
    if (handsBusy == 0 && busy == 0 && go > fireNow + kTapFrames + 1) return shot(sight, noticed);
    return Move::None;
}

void AutoplayPilot::started(Move m, double now, float step) {
    m_signature = 0;
    if (m == Move::Shoot || m == Move::None) return;
    m_step = step;
    m_freeAt = now + static_cast<double>(kSwipeLatency + 1 + duration(m)) * step;
    m_planned = Move::None;
}

}  // namespace lh
