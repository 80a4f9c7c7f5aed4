/*
 * Animates transforms, colours and floats over time from a pool of reusable records, alone or
 * lined up in sequences. A factory call takes a slot from the free list or a new block and returns
 * a handle, an index with a generation, through which the setters reach the record while it is
 * alive. update() adds the frame time to the records that no sequence drives; applyAt() turns
 * elapsed time into an eased fraction and applyValue() writes the result to the target. A tween
 * ends through complete(), which writes the last value and runs the callback, or goes straight to
 * finish(), which only marks it dead. Dead slots return to the free list at the end of update(),
 * so a record is not reused while the pass or a callback may still refer to it.
 */
#include "platform/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Graphic.h"

namespace lh {

namespace {

// Records come in fixed blocks so that their addresses never move: a setter or callback that
// starts new tweens while its own record is being advanced stays valid.
constexpr std::uint32_t kChunk = 64;

// Frame times of 1/60 s add up to a hair under the duration in float; without this slack a
// 0.5 s tween would finish one frame late.
constexpr double kEndSlack = 1e-5;

// Length of an endless tween. Appended to a sequence it makes the total infinite too, so the
// sequence never reaches its end by itself and items appended later never start.
constexpr float kInfinite = std::numeric_limits<float>::infinity();

// A path point this close to the start position is the start position itself.
constexpr float kSamePoint = 1e-4f;

// The comparison is written so that NaN fails it and becomes 0, like negative times.
float sanitizeSeconds(float s) { return s > 0 ? s : 0; }

// An easing value outside 0..1 extrapolates past the two ends, which is how overshooting curves
// pass their target.
Vec4 mix4(const Vec4& a, const Vec4& b, float e) {
    // a·(1−e) + b·e gives exactly a at 0 and exactly b at 1.
    return a * (1 - e) + b * e;
}

// Point on the curve between p1 (u = 0) and p2 (u = 1). The outer points p0 and p3 only shape the
// tangents: the curve leaves p1 along (p2 − p0) / 2.
Vec3 catmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float u) {
    const float u2 = u * u;
    const float u3 = u2 * u;
    return 0.5f * (2.0f * p1 + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
}

}  // namespace

enum class TweenSystem::Kind : std::uint8_t {
    Move,
    MoveLocal,
    Rotate,
    RotateLocal,
    Scale,
    Fade,
    Color,
    Float,
    Path,
    Sequence,
};

// One pool slot, shared by all kinds; each kind reads only the fields it needs.
struct TweenSystem::Record {
    struct Item {
        std::uint32_t index;
        std::uint32_t generation;
        double offset;  // seconds into the sequence at which the item starts
    };

    std::uint32_t index = 0;
    // Raised by finish() and left alone by reset(), so handles to an earlier tween in this slot
    // stop matching. It never becomes 0, the generation of a default-constructed handle.
    std::uint32_t generation = 1;
    bool alive = false;
    bool started = false;  // start value read
    bool updateReal = false;
    // The two flags tell "never had a target or owner" from "had one and it is gone"; an empty
    // weak handle alone looks the same in both cases.
    bool hasTarget = false;
    bool hasOwner = false;
    // Set once the tween is added to a sequence. update() and killTweensOf() then skip it, because
    // the sequence drives its clock.
    bool inSequence = false;
    Kind kind = Kind::Move;
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    PathType pathType = PathType::Linear;
    int loops = 1;
    float delay = 0;
    float seconds = 0;
    double elapsed = 0;  // seconds of the tween's clock since it was made (delay included)
    Weak<Object> target;
    Weak<Component> owner;
    // Moves and scales use xyz, Fade and Float only x, Color all four as r, g, b, a. Rotations use
    // the quaternions below instead.
    Vec4 from{0};
    Vec4 to{0};
    Quat qFrom{1, 0, 0, 0};
    Quat qTo{1, 0, 0, 0};
    Function<float()> getter;
    Function<void(float)> setter;
    Callback onComplete;
    // Paths: the points as given (slot 0 becomes the start position), then the samples along
    // the curve and the distance along it at each sample. Capacity is kept when the slot is
    // reused, so a warm pool makes paths without allocating.
    std::vector<Vec3> points;
    std::vector<Vec3> samples;
    std::vector<float> lengths;
    // Sequences.
    std::vector<Item> items;
    double total = 0;       // length of the appended items
    double groupStart = 0;  // where the last appended item began (joins start there)

    // Prepares a recycled slot. The callbacks are not touched here: finish() has already dropped
    // onComplete, and update() dropped the getter and setter before freeing the slot. clear()
    // keeps the capacity of the lists.
    void reset(Kind k) {
        alive = true;
        started = false;
        updateReal = false;
        hasTarget = false;
        hasOwner = false;
        inSequence = false;
        kind = k;
        ease = kDefaultEase;
        loopType = LoopType::Restart;
        pathType = PathType::Linear;
        loops = 1;
        delay = 0;
        seconds = 0;
        elapsed = 0;
        target.reset();
        owner.reset();
        from = to = Vec4(0);
        qFrom = qTo = Quat(1, 0, 0, 0);
        points.clear();
        samples.clear();
        lengths.clear();
        items.clear();
        total = 0;
        groupStart = 0;
    }

    // Full running time including the delay, which counts once: delay 0.5, 2 s and 3 loops give
    // 6.5. A sequence ignores seconds and loops and takes its length from its items.
    double length() const {
        if (kind == Kind::Sequence) return delay + total;
        if (loops < 0) return kInfinite;
        return delay + static_cast<double>(seconds) * loops;
    }
};

// ---- handles ---------------------------------------------------------------------------------

Tween& Tween::setEase(Ease e) {
    // The lookup repeated in these handle methods gives null for a default handle and for a tween
    // that has ended, so the call then changes nothing but still chains.
    if (auto* r = m_sys ? m_sys->get(m_index, m_generation) : nullptr) r->ease = e;
    return *this;
}

Tween& Tween::setDelay(float seconds) {
    if (auto* r = m_sys ? m_sys->get(m_index, m_generation) : nullptr) r->delay = sanitizeSeconds(seconds);
    return *this;
}

Tween& Tween::setLoops(int loops, LoopType type) {
    if (auto* r = m_sys ? m_sys->get(m_index, m_generation) : nullptr) {
        // Every negative count becomes -1, the endless marker, and 0 becomes one play, so loops is
        // never 0.
        r->loops = loops < 0 ? -1 : std::max(loops, 1);
        r->loopType = type;
    }
    return *this;
}

Tween& Tween::onComplete(Callback cb) {
    if (auto* r = m_sys ? m_sys->get(m_index, m_generation) : nullptr) r->onComplete = std::move(cb);
    return *this;
}

Tween& Tween::setUpdateReal(bool real) {
    if (auto* r = m_sys ? m_sys->get(m_index, m_generation) : nullptr) r->updateReal = real;
    return *this;
}

Tween& Tween::setOwner(Component* owner) {
    if (auto* r = m_sys ? m_sys->get(m_index, m_generation) : nullptr) {
        r->owner = Weak<Component>(owner);
        // Passing null takes the ownership away again, and the tween no longer depends on any
        // component.
        r->hasOwner = owner != nullptr;
    }
    return *this;
}

Tween& Tween::from() {
    if (auto* r = m_sys ? m_sys->get(m_index, m_generation) : nullptr) m_sys->makeFrom(*r);
    return *this;
}

void Tween::kill(bool complete) {
    auto* r = m_sys ? m_sys->get(m_index, m_generation) : nullptr;
    if (!r) return;
    // Completion writes to the target and runs the callback, so it is allowed only while target
    // and owner exist; otherwise the tween ends silently even when completion was asked for.
    if (complete && m_sys->targetsAlive(*r))
        m_sys->complete(*r);
    else
        m_sys->finish(*r);
}

bool Tween::isActive() const { return m_sys && m_sys->get(m_index, m_generation) != nullptr; }

float Tween::duration() const {
    auto* r = m_sys ? m_sys->get(m_index, m_generation) : nullptr;
    return r ? static_cast<float>(r->length()) : 0.0f;
}

Sequence& Sequence::append(Tween t) {
    if (auto* s = m_sys ? m_sys->get(m_index, m_generation) : nullptr) m_sys->addToSequence(*s, t, false);
    return *this;
}

Sequence& Sequence::join(Tween t) {
    if (auto* s = m_sys ? m_sys->get(m_index, m_generation) : nullptr) m_sys->addToSequence(*s, t, true);
    return *this;
}

Sequence& Sequence::appendInterval(float seconds) {
    if (auto* s = m_sys ? m_sys->get(m_index, m_generation) : nullptr) {
        // The gap counts as a group of its own, so a tween joined next starts with the gap. After
        // a 1 s tween and a 0.5 s interval, groupStart is 1 and total 1.5; joining a 2 s tween
        // then runs it from 1 to 3.
        s->groupStart = s->total;
        s->total += sanitizeSeconds(seconds);
    }
    return *this;
}

Sequence& Sequence::setDelay(float seconds) {
    if (auto* s = m_sys ? m_sys->get(m_index, m_generation) : nullptr) s->delay = sanitizeSeconds(seconds);
    return *this;
}

Sequence& Sequence::onComplete(Callback cb) {
    if (auto* s = m_sys ? m_sys->get(m_index, m_generation) : nullptr) s->onComplete = std::move(cb);
    return *this;
}

Sequence& Sequence::setUpdateReal(bool real) {
    if (auto* s = m_sys ? m_sys->get(m_index, m_generation) : nullptr) s->updateReal = real;
    return *this;
}

Sequence& Sequence::setOwner(Component* owner) {
    if (auto* s = m_sys ? m_sys->get(m_index, m_generation) : nullptr) {
        s->owner = Weak<Component>(owner);
        s->hasOwner = owner != nullptr;
    }
    return *this;
}

void Sequence::kill(bool complete) {
    auto* s = m_sys ? m_sys->get(m_index, m_generation) : nullptr;
    if (!s) return;
    // As for a single tween, a sequence with a lost owner or item target ends without its
    // callback. Otherwise complete() first brings the remaining items to their ends.
    if (complete && m_sys->targetsAlive(*s))
        m_sys->complete(*s);
    else
        m_sys->finish(*s);
}

bool Sequence::isActive() const { return m_sys && m_sys->get(m_index, m_generation) != nullptr; }

float Sequence::duration() const {
    auto* s = m_sys ? m_sys->get(m_index, m_generation) : nullptr;
    return s ? static_cast<float>(s->length()) : 0.0f;
}

// ---- the system ------------------------------------------------------------------------------

TweenSystem::TweenSystem(Engine&) {
    // Room for 512 entries up front, so the index lists need not grow until the pool itself passes
    // that size.
    m_running.reserve(kChunk * 8);
    m_free.reserve(kChunk * 8);
}

// Defined here because destroying the blocks needs the complete Record type, which the header only
// declares.
TweenSystem::~TweenSystem() = default;

// Index 130 is slot 2 of block 2. The index must be below m_capacity; get() checks that for
// handles.
TweenSystem::Record& TweenSystem::at(std::uint32_t index) { return m_chunks[index / kChunk][index % kChunk]; }

// The one test of whether a handle still means its tween: the slot must be alive and carry the
// same generation. A recycled slot is alive but has a newer generation, so it gives null.
TweenSystem::Record* TweenSystem::get(std::uint32_t index, std::uint32_t generation) {
    if (index >= m_capacity) return nullptr;
    Record& r = at(index);
    return r.alive && r.generation == generation ? &r : nullptr;
}

const TweenSystem::Record* TweenSystem::get(std::uint32_t index, std::uint32_t generation) const {
    return const_cast<TweenSystem*>(this)->get(index, generation);
}

// Takes a slot, resets it and puts it at the end of m_running. The returned reference stays valid
// while further tweens are made, since blocks are never moved or freed while the system lives.
TweenSystem::Record& TweenSystem::create(Kind kind, Object* target, float seconds) {
    std::uint32_t index;
    if (!m_free.empty()) {
        // A path takes a slot that made a path before, whose point lists keep their room.
        if (kind == Kind::Path)
            for (std::size_t i = m_free.size(); i-- > 0;)
                if (at(m_free[i]).points.capacity() >= kPathRoom) {
                    // The order of the free list does not matter, so the chosen slot is swapped to
                    // the back and popped like any other. If no free slot has the room, the last
                    // one is taken and path() grows its list.
                    std::swap(m_free[i], m_free.back());
                    break;
                }
        index = m_free.back();
        m_free.pop_back();
    } else {
        // All blocks are full exactly when the capacity is a multiple of the block size, which
        // includes the empty pool.
        if (m_capacity % kChunk == 0) {
            m_chunks.push_back(std::make_unique<Record[]>(kChunk));
            // The first chunk's slots keep room for a path each: the coin flights and the
            // falling car take them without allocating (create() prefers them for paths).
            if (m_chunks.size() == 1)
                for (std::uint32_t i = 0; i < kChunk; ++i) {
                    Record& slot = m_chunks[0][i];
                    slot.points.reserve(kPathRoom);
                    // Eight points make 7 segments of 10 samples plus the start, so 71 entries.
                    slot.samples.reserve((kPathRoom - 1) * kPathResolution + 1);
                    slot.lengths.reserve((kPathRoom - 1) * kPathResolution + 1);
                }
            // A slot is listed at most once in either list, so room for every slot means that
            // neither push_back reallocates until the next block is added.
            m_running.reserve(m_capacity + kChunk);
            m_free.reserve(m_capacity + kChunk);
        }
        index = m_capacity++;
    }
    Record& r = at(index);
    r.reset(kind);
    r.index = index;
    r.seconds = sanitizeSeconds(seconds);
    if (target) {
        r.target = Weak<Object>(target);
        r.hasTarget = true;
    }
    m_running.push_back(index);
    ++m_aliveCount;
    return r;
}

Tween TweenSystem::handleOf(Record& r) { return Tween(this, r.index, r.generation); }

Tween TweenSystem::move(GameObject* obj, const Vec3& worldTo, float seconds) {
    if (!obj) return {};
    Record& r = create(Kind::Move, obj, seconds);
    r.to = Vec4(worldTo, 0);
    return handleOf(r);
}

Tween TweenSystem::moveLocal(GameObject* obj, const Vec3& localTo, float seconds) {
    if (!obj) return {};
    Record& r = create(Kind::MoveLocal, obj, seconds);
    r.to = Vec4(localTo, 0);
    return handleOf(r);
}

Tween TweenSystem::rotate(GameObject* obj, const Quat& worldTo, float seconds) {
    if (!obj) return {};
    Record& r = create(Kind::Rotate, obj, seconds);
    r.qTo = worldTo;
    return handleOf(r);
}

// The angles become one orientation, so full turns are lost: a target of 360° is the same as 0°
// and gives no visible spin.
Tween TweenSystem::rotate(GameObject* obj, const Vec3& worldEulerDegTo, float seconds) {
    return rotate(obj, eulerDeg(worldEulerDegTo), seconds);
}

Tween TweenSystem::rotateLocal(GameObject* obj, const Quat& localTo, float seconds) {
    if (!obj) return {};
    Record& r = create(Kind::RotateLocal, obj, seconds);
    r.qTo = localTo;
    return handleOf(r);
}

Tween TweenSystem::rotateLocal(GameObject* obj, const Vec3& localEulerDegTo, float seconds) {
    return rotateLocal(obj, eulerDeg(localEulerDegTo), seconds);
}

Tween TweenSystem::scale(GameObject* obj, const Vec3& localScaleTo, float seconds) {
    if (!obj) return {};
    Record& r = create(Kind::Scale, obj, seconds);
    r.to = Vec4(localScaleTo, 0);
    return handleOf(r);
}

Tween TweenSystem::scale(GameObject* obj, float uniformTo, float seconds) {
    return scale(obj, Vec3(uniformTo), seconds);
}

Tween TweenSystem::fade(Graphic* g, float alphaTo, float seconds) {
    if (!g) return {};
    Record& r = create(Kind::Fade, g, seconds);
    r.to = Vec4(alphaTo, 0, 0, 0);
    return handleOf(r);
}

Tween TweenSystem::color(Graphic* g, const Color& to, float seconds) {
    if (!g) return {};
    Record& r = create(Kind::Color, g, seconds);
    r.to = Vec4(to.r, to.g, to.b, to.a);
    return handleOf(r);
}

// The target here is only watched for its lifetime. The value travels through the getter and
// setter alone, so the target may be any Object.
Tween TweenSystem::floatTo(Weak<Object> lifetimeTarget, Function<float()> getter, Function<void(float)> setter,
                           float to, float seconds) {
    // Without a live target nothing would guard the setter's captures: no tween.
    Object* target = lifetimeTarget.get();
    if (!target) return {};
    Record& r = create(Kind::Float, target, seconds);
    r.getter = std::move(getter);
    r.setter = std::move(setter);
    r.to = Vec4(to, 0, 0, 0);
    return handleOf(r);
}

Tween TweenSystem::path(GameObject* obj, std::span<const Vec3> points, float seconds, PathType type) {
    if (!obj) return {};
    Record& r = create(Kind::Path, obj, seconds);
    r.pathType = type;
    // Reserving at least kPathRoom also makes this slot one that create() will pick for later
    // paths.
    r.points.reserve(std::max(points.size() + 1, kPathRoom));
    r.points.push_back(obj->transform().position());  // replaced by the position at start
    // The points are copied, so the caller's span need not outlive this call.
    r.points.insert(r.points.end(), points.begin(), points.end());
    return handleOf(r);
}

Sequence TweenSystem::sequence() {
    Record& r = create(Kind::Sequence, nullptr, 0);
    return Sequence(this, r.index, r.generation);
}

// Places a tween on the sequence's timeline. Appending 1 s, joining 2 s and appending 1 s gives
// offsets 0, 0 and 2 and a total of 3.
void TweenSystem::addToSequence(Record& seq, Tween t, bool joined) {
    Record* item = t.m_sys == this ? get(t.m_index, t.m_generation) : nullptr;
    // Ignored are ended handles, handles of another system, tweens already in a sequence, and
    // sequences themselves. Sequences therefore never nest, and an item has one driver.
    if (!item || item->inSequence || item->kind == Kind::Sequence) return;
    item->inSequence = true;
    item->elapsed = 0;
    // The length is measured once, here. A delay or loop count set on the item afterwards would
    // not move the items behind it.
    const double len = item->length();
    const double offset = joined ? seq.groupStart : seq.total;
    // groupStart must take the old total before the next line raises it, or later joins would
    // start at the end of this item.
    if (!joined) seq.groupStart = seq.total;
    // A joined tween shorter than its group leaves the total as it is; a longer one extends it.
    seq.total = std::max(seq.total, offset + len);
    seq.items.push_back({item->index, item->generation, offset});
}

// For a sequence this also looks at the targets of its items. Items that have ended no longer
// match their generation, so their targets are not checked any more.
bool TweenSystem::targetsAlive(const Record& r) const {
    if (r.hasOwner && !r.owner.get()) return false;
    if (r.hasTarget && !r.target.get()) return false;
    if (r.kind == Kind::Sequence) {
        for (const auto& it : r.items) {
            const Record* item = get(it.index, it.generation);
            if (item && item->hasTarget && !item->target.get()) return false;
        }
    }
    return true;
}

// Ends a record without writing a value or running a callback. Calling it again does nothing. The
// index stays in m_running until update() recycles it.
void TweenSystem::finish(Record& r) {
    if (!r.alive) return;
    r.alive = false;
    if (++r.generation == 0) r.generation = 1;
    --m_aliveCount;
    // The getter and setter may be the code running right now (a setter that kills its own
    // tween); they are released when the slot is recycled, after the frame's pass.
    r.onComplete = nullptr;
    if (r.kind == Kind::Sequence) {
        for (std::size_t k = 0; k < r.items.size(); ++k) {
            // Items that ended earlier, or whose slot now holds another tween, fail the generation
            // check and are left alone.
            const auto it = r.items[k];
            if (Record* item = get(it.index, it.generation)) finish(*item);
        }
    }
}

// Ends a record at its final value. After each step that can run foreign code it checks whether
// the record was killed meanwhile, so the completion callback runs at most once.
void TweenSystem::complete(Record& r) {
    if (!r.alive) return;
    if (r.kind == Kind::Sequence) {
        // Items not yet at their end (kill with completion) land on their end values in order.
        for (std::size_t k = 0; k < r.items.size(); ++k) {
            // The entry is copied and the size read afresh, because an item's callback may append
            // to this sequence and move the list.
            const auto it = r.items[k];
            if (Record* item = get(it.index, it.generation)) complete(*item);
            if (!r.alive) return;  // an item's callback ended the sequence
        }
    } else {
        // A tween completed before its first frame still needs its start: a Yoyo with an even loop
        // count lands on it, and a path has no samples until then.
        if (!r.started) captureStart(r);
        // An even number of back-and-forth plays ends where it began.
        const bool endsAtStart = r.loopType == LoopType::Yoyo && r.loops > 0 && r.loops % 2 == 0;
        // The fraction goes in without easing, so the end value does not depend on the curve. Two
        // Yoyo plays give 0, three give 1; an endless tween completed by hand gives 1.
        applyValue(r, endsAtStart ? 0.0f : 1.0f);
        if (!r.alive) return;  // the setter killed it
    }
    // The callback is moved out because finish() clears it. It runs last, when the handle already
    // reads as inactive, and the record is not used after it.
    Callback cb = std::move(r.onComplete);
    finish(r);
    if (cb) cb();
}

void TweenSystem::makeFrom(Record& r) {
    if (r.kind == Kind::Path || r.kind == Kind::Sequence || !targetsAlive(r)) return;
    // Reading the start now also marks the tween as started, so it is not read again after the
    // delay. With alpha at 1 and a fade to 0, the swap gives 0 to 1 and the graphic drops to 0 at
    // once.
    captureStart(r);
    std::swap(r.from, r.to);
    std::swap(r.qFrom, r.qTo);
    applyValue(r, 0.0f);
}

// Reads the value the tween starts from. For a path it also builds the sample and length tables
// that pathPoint() searches.
void TweenSystem::captureStart(Record& r) {
    r.started = true;
    // Cast only in the branch that knows the target's type (the sanitizer checks downcasts).
    Object* t = r.target.get();
    if (r.hasTarget && !t) return;
    auto obj = [t] { return static_cast<GameObject*>(t); };
    auto g = [t] { return static_cast<Graphic*>(t); };
    switch (r.kind) {
        case Kind::Move: r.from = Vec4(obj()->transform().position(), 0); break;
        case Kind::MoveLocal: r.from = Vec4(obj()->transform().localPosition(), 0); break;
        case Kind::Rotate: r.qFrom = obj()->transform().rotation(); break;
        case Kind::RotateLocal: r.qFrom = obj()->transform().localRotation(); break;
        case Kind::Scale: r.from = Vec4(obj()->transform().localScale(), 0); break;
        case Kind::Fade: r.from = Vec4(g()->alpha(), 0, 0, 0); break;
        case Kind::Color: {
            const Color c = g()->color();
            r.from = Vec4(c.r, c.g, c.b, c.a);
            break;
        }
        case Kind::Float: r.from = Vec4(r.getter ? r.getter() : 0.0f, 0, 0, 0); break;
        case Kind::Path: {
            auto& pts = r.points;
            pts[0] = obj()->transform().position();
            // Must come before n is read, since it shortens the list. Without it a doubled start
            // would form a first segment of almost no length.
            if (pts.size() >= 2 && glm::length(pts[1] - pts[0]) < kSamePoint) pts.erase(pts.begin() + 1);
            const std::size_t n = pts.size();
            r.samples.clear();
            r.lengths.clear();
            // Never below the room of a first-block slot, so short paths there allocate nothing;
            // 12 points need 11 × 10 + 1 = 111 entries.
            const std::size_t room = (std::max(n, kPathRoom) - 1) * kPathResolution + 1;
            r.samples.reserve(room);
            r.lengths.reserve(room);
            r.samples.push_back(pts[0]);
            // Ends of a Catmull-Rom path get mirrored neighbours, so the curve leaves the first
            // point and enters the last one heading along their segments.
            auto ctrl = [&](std::ptrdiff_t i) -> Vec3 {
                // With the first two points at 0 and 4 the mirrored neighbour is −4. Both mirrors
                // need two points, which holds because ctrl is called only inside a segment.
                if (i < 0) return 2.0f * pts[0] - pts[1];
                if (i >= static_cast<std::ptrdiff_t>(n)) return 2.0f * pts[n - 1] - pts[n - 2];
                return pts[static_cast<std::size_t>(i)];
            };
            // Written as s + 1 < n rather than s < n - 1, in the unsigned type. A path of one
            // point has no segment and keeps its single sample.
            for (std::size_t s = 0; s + 1 < n; ++s) {
                for (int k = 1; k <= kPathResolution; ++k) {
                    const float u = static_cast<float>(k) / kPathResolution;
                    Vec3 p;
                    if (k == kPathResolution)
                        p = pts[s + 1];  // through every given point exactly
                    else if (r.pathType == PathType::Linear)
                        p = pts[s] + (pts[s + 1] - pts[s]) * u;
                    else {
                        // Signed, because the first segment asks for neighbour −1; the last one
                        // asks for neighbour n.
                        const auto i = static_cast<std::ptrdiff_t>(s);
                        p = catmullRom(ctrl(i - 1), pts[s], pts[s + 1], ctrl(i + 2), u);
                    }
                    r.samples.push_back(p);
                }
            }
            float d = 0;
            r.lengths.push_back(0);
            for (std::size_t i = 1; i < r.samples.size(); ++i) {
                // Sums the straight distances between samples, so lengths matches samples index by
                // index and never decreases, as the binary search in pathPoint() requires.
                d += glm::length(r.samples[i] - r.samples[i - 1]);
                r.lengths.push_back(d);
            }
            break;
        }
        case Kind::Sequence: break;
    }
}

// Maps the eased fraction to a distance and finds the samples around it, which keeps the speed
// even over segments of unequal length. With segments of 1 and 3, a fraction of 0.5 means distance
// 2, between the samples at 1.9 and 2.2, one third of the way. The samples must not be empty;
// applyValue() checks that.
Vec3 TweenSystem::pathPoint(const Record& r, float eased) const {
    // Overshooting curves stop at the ends of the path rather than leave it.
    if (eased <= 0 || r.samples.size() < 2) return r.samples.front();
    if (eased >= 1) return r.samples.back();
    const float d = eased * r.lengths.back();
    // Finds the first length greater than d. As lengths starts at 0, hi is at least the second
    // entry and j - 1 is valid.
    const auto hi = std::upper_bound(r.lengths.begin(), r.lengths.end(), d);
    // Reached when no length exceeds d, for instance when all points coincide and the total is 0.
    if (hi == r.lengths.end()) return r.samples.back();
    const auto j = static_cast<std::size_t>(hi - r.lengths.begin());
    const float span = r.lengths[j] - r.lengths[j - 1];
    const float f = span > 0 ? (d - r.lengths[j - 1]) / span : 0.0f;
    return r.samples[j - 1] + (r.samples[j] - r.samples[j - 1]) * f;
}

// Writes the value for an eased fraction, which may lie outside 0..1. A lost target is skipped, so
// nothing is written through a null pointer.
void TweenSystem::applyValue(Record& r, float e) {
    Object* t = r.target.get();
    if (r.hasTarget && !t) return;
    auto obj = [t] { return static_cast<GameObject*>(t); };
    auto g = [t] { return static_cast<Graphic*>(t); };
    auto quat = [&] {
        // The ends are returned as stored, so they carry no rounding from the interpolation.
        if (e == 0) return r.qFrom;
        if (e == 1) return r.qTo;
        // slerp takes the shorter way round, so a turn from 0° to 270° runs 90° backwards.
        return glm::slerp(r.qFrom, r.qTo, e);
    };
    switch (r.kind) {
        case Kind::Move: obj()->transform().setPosition(Vec3(mix4(r.from, r.to, e))); break;
        case Kind::MoveLocal: obj()->transform().setLocalPosition(Vec3(mix4(r.from, r.to, e))); break;
        case Kind::Rotate: obj()->transform().setRotation(quat()); break;
        case Kind::RotateLocal: obj()->transform().setLocalRotation(quat()); break;
        case Kind::Scale: obj()->transform().setLocalScale(Vec3(mix4(r.from, r.to, e))); break;
        case Kind::Fade: g()->setAlpha(mix4(r.from, r.to, e).x); break;
        case Kind::Color: {
            const Vec4 c = mix4(r.from, r.to, e);
            g()->setColor(Color(c.x, c.y, c.z, c.w));
            break;
        }
        case Kind::Float:
            // The setter is foreign code and may kill this tween, so callers must check alive
            // before going on with the record.
            if (r.setter) r.setter(mix4(r.from, r.to, e).x);
            break;
        case Kind::Path:
            if (!r.samples.empty()) obj()->transform().setPosition(pathPoint(r, e));
            break;
        case Kind::Sequence: break;
    }
}

// Shows the tween at a time on its own clock. When the end is reached it returns true without
// writing, and the caller's complete() writes the exact last value.
bool TweenSystem::applyAt(Record& r, double elapsed) {
    if (elapsed < r.delay) return false;
    // Waiting until the delay is over lets the tween start from wherever its target stands at that
    // moment.
    if (!r.started) captureStart(r);
    const double local = elapsed - r.delay;
    const double dur = r.seconds;
    // A zero-length tween with a loop count passes this test as soon as its delay is over, so the
    // division below never sees it.
    if (r.loops > 0 && local >= dur * r.loops - kEndSlack) return true;
    if (dur <= 0) {  // endless and instant: it simply sits on its end value
        applyValue(r, 1.0f);
        return false;
    }
    // Splits the time into whole plays and the fraction of the current one: with 0.5 s plays, 1.2
    // s is play 2 at 0.4.
    const double play = std::floor(local / dur);
    auto t = static_cast<float>((local - play * dur) / dur);
    // Odd plays run backwards. Turning the time before easing makes them retrace the same curve:
    // 0.7 s of 0.5 s plays is play 1 at 0.4, shown as 0.6.
    if (r.loopType == LoopType::Yoyo && static_cast<std::int64_t>(play) % 2 == 1) t = 1 - t;
    applyValue(r, applyEase(r.ease, t));
    return false;
}

void TweenSystem::advance(Record& r, double dt) {
    if (r.kind == Kind::Sequence) {
        advanceSequence(r, dt);
        return;
    }
    // Checked before the clock moves, so a tween whose target or owner went away since the last
    // frame ends without a callback, even if this frame would have completed it.
    if (!targetsAlive(r)) {
        finish(r);
        return;
    }
    r.elapsed += dt;
    if (applyAt(r, r.elapsed)) complete(r);
}

// Drives all items from the sequence's clock. They are visited in the order they were added, so an
// item that ends this frame has written its end value before the next one reads its start.
void TweenSystem::advanceSequence(Record& s, double dt) {
    if (!targetsAlive(s)) {
        finish(s);
        return;
    }
    s.elapsed += dt;
    if (s.elapsed < s.delay) return;
    const double local = s.elapsed - s.delay;
    // Items are looked up afresh each time: a callback may append to this sequence.
    for (std::size_t k = 0; k < s.items.size(); ++k) {
        const auto it = s.items[k];
        Record* item = get(it.index, it.generation);
        if (!item) continue;  // finished or killed on its own
        // The item's time is derived from the sequence's, not summed on its own, so time left over
        // in a frame carries into the next item. With delay 0.5, offset 2 and 3 s elapsed, the
        // item is at 0.5.
        const double itemTime = local - it.offset;
        if (itemTime < 0) continue;
        item->elapsed = itemTime;
        if (applyAt(*item, itemTime)) complete(*item);
        // A setter or callback above may have killed the sequence; going on would run the items
        // and completion of a dead record.
        if (!s.alive) return;
    }
    // The total is read after the loop, so items appended by a callback keep the sequence going.
    // An item just short of its end through rounding is finished by complete(). An empty sequence
    // completes once its delay is over.
    if (local >= s.total - kEndSlack) complete(s);
}

void TweenSystem::update(float scaledDt, float unscaledDt) {
    // Tweens made during this pass (by callbacks) wait for the next frame.
    const std::size_t n = m_running.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The index is read from the list on each turn, because callbacks can add to m_running
        // while the pass runs.
        Record& r = at(m_running[i]);
        // Items follow the clock of their sequence, so their own updateReal setting has no effect.
        if (!r.alive || r.inSequence) continue;
        advance(r, r.updateReal ? unscaledDt : scaledDt);
    }
    // Recycle the slots that ended, keeping creation order for the rest.
    std::size_t w = 0;
    // Covers the whole list, including tweens made during the pass. Live indices are moved down
    // over the dead ones in place, so nothing is allocated.
    for (std::size_t i = 0; i < m_running.size(); ++i) {
        const std::uint32_t index = m_running[i];
        Record& r = at(index);
        if (r.alive) {
            m_running[w++] = index;
        } else {
            r.getter = nullptr;
            r.setter = nullptr;
            m_free.push_back(index);
        }
    }
    m_running.resize(w);
}

void TweenSystem::onOwnerDisabled(Component& c) {
    for (std::size_t i = 0; i < m_running.size(); ++i) {
        Record& r = at(m_running[i]);
        // Items of sequences are not skipped here: one with this owner ends by itself, and its
        // sequence passes over it from then on.
        if (r.alive && r.hasOwner && r.owner.get() == &c) finish(r);
    }
}

int TweenSystem::killTweensOf(const Object* target, bool complete) {
    if (!target) return 0;
    int count = 0;
    // The count is fixed first, so tweens that completion callbacks start on the same target are
    // left running.
    const std::size_t n = m_running.size();
    for (std::size_t i = 0; i < n; ++i) {
        Record& r = at(m_running[i]);
        // Sequences have no target of their own, so they are never matched here, even when their
        // items animate this object.
        if (!r.alive || r.inSequence || !r.hasTarget || r.target.get() != target) continue;
        ++count;
        if (complete)
            this->complete(r);
        else
            finish(r);
    }
    return count;
}

void TweenSystem::killAll() {
    // No callbacks run. Items ended together with their sequence come up again in the list, where
    // finish() ignores them.
    for (std::size_t i = 0; i < m_running.size(); ++i) finish(at(m_running[i]));
}

}  // namespace lh
