/*
 * Decides whether a dog can get through a stretch of hurdles by following, one short time step
 * after another, the set of states it could be in without touching anything. wayThrough builds a
 * Search, whose constructor lists the states and their successors; run then carries the reachable
 * ones forward and needs a free one at the deadline. Each state stands for every start time in its
 * window at once, so it survives a step only if all of them do. The other functions supply the
 * input: boxes from obstacle sets or bombs, contact times, and road speeds with matching clip
 * speeds.
 */
#include "run/WayThrough.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "run/RoadGenerator.h"

namespace lh::waythrough {

namespace {

// Lane centres, 9 apart. The travel times in Search and the distance in check use the same 9 and
// must change with it.
constexpr float kLaneX[3] = {-9, 0, 9};

// The near face meets the dog's front half a length before it reaches the middle. With nearZ 10,
// length 4 and speed 50 that is 8 / 50 = 0.16 s, less the margin. The road speed must not be zero.
float contactFrom(const Hurdle& h, const Dog& d, const Rules& r) {
    return (h.nearZ - d.volume.length * 0.5f) / d.roadSpeed - r.margin;
}
float contactTo(const Hurdle& h, const Dog& d, const Rules& r) {
    return (h.farZ + d.volume.length * 0.5f) / d.roadSpeed + r.margin;
}

// Lowest and highest value of a clip curve over clip times [a, b] (linear between its keys).
template <typename F>
void rangeOf(F f, float a, float b, const float (&keys)[2], float& lo, float& hi) {
    // A curve that is linear between keys has its extremes at the ends of the range or at a key
    // inside it, so these few samples are exact. The keys passed must be the places where the
    // curve bends.
    lo = std::min(f(a), f(b));
    hi = std::max(f(a), f(b));
    for (float k : keys)
        if (k > a && k < b) {
            lo = std::min(lo, f(k));
            hi = std::max(hi, f(k));
        }
}

// What the dog may be doing over one step of the search.
struct State {
    enum Kind : std::uint8_t { Free, Side, Jump, Duck } kind = Free;
    int lane = 1;   // where it is free, or where the move started
    int lanes = 0;  // sideways moves: -2, -1, +1, +2
    int k = 0;      // steps since the move's window opened
};

// States sit in one flat list and are referred to by index: 0 to 2 are the free lanes, then each
// move's steps follow in a row. The hurdles, dog and rules are held by reference and must outlive
// the object.
class Search {
public:
    Search(const std::vector<Hurdle>& hs, const Dog& d, const Rules& r) : m_hs(hs), m_d(d), m_r(r) {
        const float w = r.window, h = r.step;
        // A move lasts its own time plus the window, because the dog counts as free only once the
        // latest possible start has finished. One lane takes 9 / 64.28571 = 0.14 s; with a 0.25 s
        // window and 1/120 s steps that is 46.8, rounded up to 47.
        auto steps = [&](float seconds) { return static_cast<int>(std::ceil((w + seconds) / h)); };
        m_side1 = steps(9 / d.laneSpeed);
        m_side2 = steps(18 / d.laneSpeed);
        m_jump = steps(d.moves.jumpSeconds / d.clipSpeed);
        m_duck = steps(d.moves.duckSeconds / d.clipSpeed);
        // These go in first so that a free state's index equals its lane; run and m_after depend
        // on it.
        for (int l = 0; l < 3; ++l) add({State::Free, l, 0, 0});
        for (int l = 0; l < 3; ++l)
            for (int dl : {-2, -1, 1, 2}) {
                if (l + dl < 0 || l + dl > 2) continue;
                const int n = std::abs(dl) == 1 ? m_side1 : m_side2;
                for (int k = 0; k < n; ++k) add({State::Side, l, dl, k});
            }
        for (int l = 0; l < 3; ++l) {
            for (int k = 0; k < m_jump; ++k) add({State::Jump, l, 0, k});
            for (int k = 0; k < m_duck; ++k) add({State::Duck, l, 0, k});
        }
        // What a free dog may start, and where each move ends.
        m_starts.resize(3);
        for (int l = 0; l < 3; ++l) {
            for (int dl : {-2, -1, 1, 2})
                if (l + dl >= 0 && l + dl <= 2)
                    m_starts[static_cast<std::size_t>(l)].push_back(find({State::Side, l, dl, 0}));
            m_starts[static_cast<std::size_t>(l)].push_back(find({State::Jump, l, 0, 0}));
            m_starts[static_cast<std::size_t>(l)].push_back(find({State::Duck, l, 0, 0}));
        }
        m_after.resize(m_states.size());
        for (std::size_t i = 0; i < m_states.size(); ++i) {
            const State& st = m_states[i];
            // A free state also gets a length here, but the first branch below handles it before
            // the length is used.
            const int len = st.kind == State::Jump    ? m_jump
                            : st.kind == State::Duck  ? m_duck
                            : std::abs(st.lanes) == 1 ? m_side1
                                                      : m_side2;
            if (st.kind == State::Free)
                m_after[i] = static_cast<int>(i);
            else if (st.k + 1 < len)
                m_after[i] = static_cast<int>(i) + 1;  // the same move, one step on
            else
                m_after[i] = st.lane + (st.kind == State::Side ? st.lanes : 0);  // free again
        }
    }

    // Keeps in now the states that can be reached with no contact up to the current step. The dog
    // spends the first step free in its lane, which must be 0 to 2, so the earliest move begins in
    // the second.
    bool run(int lane, float entry, float deadline) {
        const float h = m_r.step;
        const int n = std::max(1, static_cast<int>(std::ceil((deadline - entry) / h)));
        std::vector<char> now(m_states.size(), 0), next(m_states.size(), 0);
        m_entry = entry;
        beginStep(0);
        if (!safe(lane)) return false;
        now[static_cast<std::size_t>(lane)] = 1;
        for (int i = 1; i < n; ++i) {
            beginStep(i);
            std::fill(next.begin(), next.end(), 0);
            bool any = false;
            auto offer = [&](int s) {
                // Several states can lead to the same one, such as moves from different lanes
                // ending in the middle; it is tested and marked once.
                if (next[static_cast<std::size_t>(s)] || !safe(s)) return;
                next[static_cast<std::size_t>(s)] = 1;
                any = true;
            };
            for (std::size_t s = 0; s < m_states.size(); ++s) {
                if (!now[s]) continue;
                offer(m_after[s]);
                // Only a free dog may begin a move, so a move under way runs to its end and two
                // never overlap.
                if (m_states[s].kind == State::Free)
                    for (int start : m_starts[static_cast<std::size_t>(m_states[s].lane)]) offer(start);
            }
            if (!any) return false;
            now.swap(next);
        }
        // Being alive in the middle of a move at the deadline is not enough.
        for (int l = 0; l < 3; ++l)
            if (now[static_cast<std::size_t>(l)]) return true;
        return false;
    }

private:
    void add(State s) { m_states.push_back(s); }
    int find(State s) const {
        // Moves are laid out one after another from k = 0, so the first step is enough to find.
        for (std::size_t i = 0; i < m_states.size(); ++i) {
            const State& o = m_states[i];
            if (o.kind == s.kind && o.lane == s.lane && o.lanes == s.lanes && o.k == 0)
                return static_cast<int>(i);
        }
        return -1;
    }

    // Must run before safe is asked about a step: it picks the hurdles whose contact time overlaps
    // the step, ends included, and forgets the answers of the step before.
    void beginStep(int i) {
        m_t0 = m_entry + static_cast<float>(i) * m_r.step;
        m_active.clear();
        for (std::size_t k = 0; k < m_hs.size(); ++k)
            if (contactFrom(m_hs[k], m_d, m_r) <= m_t0 + m_r.step && contactTo(m_hs[k], m_d, m_r) >= m_t0)
                m_active.push_back(&m_hs[k]);
        m_safe.assign(m_states.size(), -1);
    }

    bool safe(int s) {
        if (m_active.empty()) return true;
        signed char& c = m_safe[static_cast<std::size_t>(s)];
        // -1 means not yet worked out, so each state is checked at most once a step.
        if (c < 0) c = check(m_states[static_cast<std::size_t>(s)]) ? 1 : 0;
        return c == 1;
    }

    // Whether no hurdle of this step can touch the dog in this state, whenever within its
    // window the move started and wherever within the step the time is.
    bool check(const State& st) const {
        const float w = m_r.window, h = m_r.step;
        const float since = static_cast<float>(st.k) * h;  // the window opened this long ago
        float xLo = kLaneX[st.lane], xHi = xLo;
        if (st.kind == State::Side) {
            const float full = 9.0f * static_cast<float>(std::abs(st.lanes));
            // The least distance belongs to the latest start, the greatest to the earliest start
            // at the end of the step. At 0.3 s with a 0.25 s window the dog has moved between 3.2
            // units and the full 9 of one lane.
            const float dMin = std::clamp(m_d.laneSpeed * (since - w), 0.0f, full);
            const float dMax = std::clamp(m_d.laneSpeed * (since + h), 0.0f, full);
            const float dir = st.lanes > 0 ? 1.0f : -1.0f;
            xLo = kLaneX[st.lane] + dir * dMin;
            xHi = kLaneX[st.lane] + dir * dMax;
            if (xLo > xHi) std::swap(xLo, xHi);
        }
        const DogRigContent::Moves& m = m_d.moves;
        const float height = m_d.volume.height;
        float floorLo = 0, floorHi = 0, topLo = height, topHi = height;
        if (st.kind == State::Jump || st.kind == State::Duck) {
            const float clip = st.kind == State::Jump ? m.jumpSeconds : m.duckSeconds;
            // The same two extremes in clip time, which runs clipSpeed times faster than real
            // time.
            const float a = std::clamp(m_d.clipSpeed * (since - w), 0.0f, clip);
            const float b = std::clamp(m_d.clipSpeed * (since + h), 0.0f, clip);
            if (st.kind == State::Jump) {
                const float keys[2] = {m.jumpRiseTo, m.jumpFallFrom};
                // A jump lifts the floor and top of the volume together; a duck leaves the floor
                // at 0 and only lowers the top.
                rangeOf([&](float t) { return m.lift(t); }, a, b, keys, floorLo, floorHi);
                topLo = floorLo + height;
                topHi = floorHi + height;
            } else {
                const float keys[2] = {m.duckDownTo, m.duckUpFrom};
                float sLo = 1, sHi = 1;
                rangeOf([&](float t) { return m.squat(t); }, a, b, keys, sLo, sHi);
                topLo = sLo * height;
                topHi = sHi * height;
            }
        }
        for (const Hurdle* hd : m_active) {
            const float lx = kLaneX[hd->lane];
            const float reach = (m_d.volume.width + hd->width) * 0.5f;
            // Distance from the hurdle's lane to the nearest point the dog may occupy, 0 when the
            // lane lies within that range. Exactly touching counts as contact.
            const float gap = lx < xLo ? xLo - lx : (lx > xHi ? lx - xHi : 0.0f);
            if (gap > reach) continue;
            // Some pose within the step reaches into the box, bottom to top.
            if (floorLo <= hd->top && topHi >= hd->bottom) return false;
        }
        (void)topLo;
        return true;
    }

    const std::vector<Hurdle>& m_hs;
    const Dog& m_d;
    const Rules& m_r;
    std::vector<State> m_states;
    std::vector<std::vector<int>> m_starts;
    std::vector<int> m_after;
    int m_side1 = 0, m_side2 = 0, m_jump = 0, m_duck = 0;
    float m_entry = 0, m_t0 = 0;
    std::vector<const Hurdle*> m_active;
    std::vector<signed char> m_safe;
};

}  // namespace

float firstContact(const std::vector<Hurdle>& hs, const Dog& dog, const Rules& r) {
    // With no hurdles the results are 1e9 here and -1e9 in lastContact, so first comes after last.
    float t = 1e9f;
    for (const Hurdle& h : hs) t = std::min(t, contactFrom(h, dog, r));
    return t;
}

float lastContact(const std::vector<Hurdle>& hs, const Dog& dog, const Rules& r) {
    float t = -1e9f;
    for (const Hurdle& h : hs) t = std::max(t, contactTo(h, dog, r));
    return t;
}

bool wayThrough(const std::vector<Hurdle>& hs, const Dog& dog, const Rules& r, int lane, float entry,
                float deadline) {
    Search s(hs, dog, r);
    return s.run(lane, entry, deadline);
}

std::vector<Hurdle> hurdlesOf(const RunContent& c, const RunContent::ObstacleSet& set) {
    using K = RunContent::ItemKind;
    std::vector<Hurdle> out;
    for (const RunContent::Item& it : set.items) {
        if (it.kind != K::Low && it.kind != K::Tall && it.kind != K::Bar) continue;
        const RunContent::Look& l = c.look(it.kind);
        for (int lane : it.lanes) {
            Hurdle h;
            h.lane = lane;
            h.nearZ = it.z - l.depth * 0.5f;
            h.farZ = it.z + l.depth * 0.5f;
            h.width = l.width;
            // A bar hangs above its gap and can be ducked under; walls stand on the road.
            h.bottom = it.kind == K::Bar ? l.gap : 0;
            h.top = h.bottom + l.height;
            h.what = it.kind == K::Low ? "low wall" : it.kind == K::Tall ? "tall wall" : "bar";
            out.push_back(h);
        }
    }
    return out;
}

std::vector<Hurdle> bombRow(const RunContent& c, int freeLane) {
    const RunContent::BombShape& b = c.bombShape();
    std::vector<Hurdle> out;
    for (int lane = 0; lane < 3; ++lane) {
        // A freeLane outside 0 to 2 blocks all three lanes.
        if (lane == freeLane) continue;
        Hurdle h;
        h.lane = lane;
        h.nearZ = -b.radius;
        h.farZ = b.radius;
        h.width = 2 * b.radius;
        h.bottom = b.centreY - b.radius;
        h.top = b.centreY + b.radius;
        h.what = "bomb";
        out.push_back(h);
    }
    return out;
}

float clipSpeedAt(const RunContent& c, float speed) {
    // As the road hands it to the dog's clips.
    const float start = c.roadSpeed();
    // The clips run at 1 at the configured speed and just under 1.7 at the ceiling, because of the
    // added 0.1. From 50 to 100, a speed of 75 gives 1 + 0.7 * 25 / 50.1, about 1.35.
    const float span = c.maxSpeed() + 0.1f - start;
    if (speed == 0 || span == 0) return 1;
    return 1 + 0.7f * (speed - start) / span;
}

std::vector<RoadSpeed> rampSpeeds(const RunContent& c) {
    std::vector<RoadSpeed> out;
    float v = RoadGenerator::kRunSpeed;
    out.push_back({v, clipSpeedAt(c, v)});
    // The road's own step, in the same arithmetic.
    const float step = c.roadSpeed() * 0.05f;
    // The last step is cut to the ceiling, which ends the loop: with a configured speed of 50 and
    // a ceiling of 56 the speeds are 50, 52.5, 55 and 56. A zero step would loop for ever, hence
    // the first condition.
    while (step > 0 && v < c.maxSpeed()) {
        v += step;
        if (v > c.maxSpeed()) v = c.maxSpeed();
        out.push_back({v, clipSpeedAt(c, v)});
    }
    return out;
}

}  // namespace lh::waythrough
