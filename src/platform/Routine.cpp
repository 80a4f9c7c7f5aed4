/*
 * Runs coroutines from a table of reusable slots. start() takes over the coroutine and runs it at
 * once to its first suspension; resumeDue() continues it whenever its wait is over. The awaited
 * object leaves its wait in the promise, and runUntilSuspended() turns that into the slot's kind
 * and wake time. finish() frees the slot and raises its generation, so old handles stop matching.
 * Coroutine frames come from free lists shared by the whole process.
 */
#include "platform/Routine.h"

#include <array>
#include <cstdlib>
#include <exception>

#include "platform/Component.h"
#include "platform/Engine.h"

namespace lh {

namespace detail {
namespace {
// Frames are recycled by size class (64-byte steps up to 2 KiB), so that once a routine of a
// kind has run, starting another one of the same kind allocates nothing.
constexpr std::size_t kStep = 64;
// Class 0 is unused, so pooled blocks run from 64 to 31 * 64 = 1984 bytes; larger frames go
// straight to the heap.
constexpr std::size_t kClasses = 32;
// Written into the unused block itself, so the free lists need no memory of their own.
struct FreeBlock {
    FreeBlock* next;
};
// Not locked, so routines must be created and destroyed on one thread.
std::array<FreeBlock*, kClasses> g_free{};
}  // namespace

void* allocRoutineFrame(std::size_t size) {
    // Rounds up: 200 bytes gives (200 + 63) / 64 = 4, a 256-byte block.
    const std::size_t cls = (size + kStep - 1) / kStep;
    if (cls >= kClasses) return ::operator new(size);
    if (FreeBlock* b = g_free[cls]) {
        g_free[cls] = b->next;
        return b;
    }
    // Allocates the full class size, not just the requested one, because the block may later serve
    // any size in its class.
    return ::operator new(cls * kStep);
}

// A few frames of each common size up front: a routine kind first started in the middle of a
// run (a cat's next shot while its last is still finishing) finds one ready.
void stockRoutineFrames() {
    static bool stocked = false;
    if (stocked) return;
    stocked = true;
    for (std::size_t cls = 1; cls < kClasses; ++cls)
        for (int k = 0; k < 3; ++k) {
            auto* b = static_cast<FreeBlock*>(::operator new(cls * kStep));
            b->next = g_free[cls];
            g_free[cls] = b;
        }
}

void freeRoutineFrame(void* p, std::size_t size) {
    // Must match the calculation in allocRoutineFrame(), or a block would land in the list of
    // another size.
    const std::size_t cls = (size + kStep - 1) / kStep;
    if (cls >= kClasses) {
        ::operator delete(p);
        return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    b->next = g_free[cls];
    g_free[cls] = b;
}
}  // namespace detail

void Routine::promise_type::unhandled_exception() { std::terminate(); }

// Room for every routine a scene runs at once, so the table never grows during a run.
RoutineScheduler::RoutineScheduler() {
    m_entries.reserve(1024);
    detail::stockRoutineFrames();
}

RoutineScheduler::~RoutineScheduler() { clear(); }

// Must not be called from inside a routine: destroying a coroutine that isn't suspended is
// undefined.
void RoutineScheduler::clear() {
    for (auto& e : m_entries)
        if (e.live && e.handle) {
            e.handle.destroy();
            e.handle = {};
            e.live = false;
        }
    m_entries.clear();
    // The free list runs through the entries, so it has to be reset along with them.
    m_firstFree = 0xffffffffu;
    m_active = 0;
}

RoutineHandle RoutineScheduler::start(Component* owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    std::uint32_t index;
    if (m_firstFree != 0xffffffffu) {
        index = m_firstFree;
        m_firstFree = m_entries[index].nextFree;
    } else {
        index = static_cast<std::uint32_t>(m_entries.size());
        m_entries.push_back(Entry{});
    }
    Entry& e = m_entries[index];
    e.handle = h;
    e.owner = owner;
    e.ownerWeak = Weak<Component>(owner);
    e.live = true;
    e.running = false;
    e.stopRequested = false;
    ++m_active;
    // Read before the first run: a routine that ends at once raises the slot's generation, and the
    // returned handle then correctly reads as finished.
    const std::uint32_t gen = e.generation;
    const Engine& eng = owner->engine();
    runUntilSuspended(index, eng.time().timeExact(), eng.time().realtimeExact(), eng.time().frameCount());
    return {index, gen};
}

void RoutineScheduler::runUntilSuspended(std::uint32_t index, double gameTime, double realTime,
                                         std::uint64_t frame) {
    {
        Entry& e = m_entries[index];
        e.running = true;
        // Cleared so that a suspension which sets no wait reads as None and resumes on the next
        // frame, not on a stale wait.
        e.handle.promise().wait = {};
    }
    Routine::Handle h = m_entries[index].handle;
    h.resume();  // may start other routines: m_entries can grow, so look the entry up again
    Entry& e = m_entries[index];
    e.running = false;
    // Carries out a stop requested during the run, now that the coroutine is suspended and can be
    // destroyed.
    if (e.stopRequested || h.done()) {
        finish(index);
        return;
    }
    const RoutineWait& w = h.promise().wait;
    e.kind = w.kind;
    e.suspendedFrame = frame;
    switch (w.kind) {
        // Counts from the time passed in: a 0.5 s wait begun at 10.0 is due at 10.5. If it resumes
        // at 10.52, the next such wait ends at 11.02, so lateness adds up.
        case RoutineWait::Kind::GameSeconds: e.wakeAt = gameTime + w.seconds; break;
        case RoutineWait::Kind::RealSeconds: e.wakeAt = realTime + w.seconds; break;
        default: e.wakeAt = 0; break;
    }
}

void RoutineScheduler::finish(std::uint32_t index) {
    Entry& e = m_entries[index];
    if (!e.live) return;
    Routine::Handle h = e.handle;
    e.handle = {};
    e.live = false;
    e.owner = nullptr;
    e.ownerWeak.reset();
    e.generation += 1;
    // Generation 0 marks an empty handle, so it is skipped on wraparound.
    if (e.generation == 0) e.generation = 1;
    e.nextFree = m_firstFree;
    m_firstFree = index;
    --m_active;
    // Comes last because destructors of the routine's locals may call back into the scheduler; the
    // slot is already consistent, and e may dangle afterwards.
    if (h) h.destroy();
}

void RoutineScheduler::stop(RoutineHandle h) {
    if (!h || h.index >= m_entries.size()) return;
    Entry& e = m_entries[h.index];
    if (!e.live || e.generation != h.generation) return;
    // A routine can stop itself or its owner while it runs; it then continues to its next
    // suspension before it is destroyed.
    if (e.running)
        e.stopRequested = true;
    else
        finish(h.index);
}

void RoutineScheduler::stopAllOf(const Component* owner) {
    if (m_active == 0) return;
    // finish() never shrinks the table, so the indices stay valid during the scan.
    for (std::uint32_t i = 0; i < m_entries.size(); ++i) {
        Entry& e = m_entries[i];
        if (!e.live || e.owner != owner) continue;
        if (e.running)
            e.stopRequested = true;
        else
            finish(i);
    }
}

bool RoutineScheduler::running(RoutineHandle h) const {
    if (!h || h.index >= m_entries.size()) return false;
    const Entry& e = m_entries[h.index];
    // A routine with a deferred stop still counts as running until it suspends.
    return e.live && e.generation == h.generation;
}

void RoutineScheduler::resumeDue(double gameTime, double realTime, std::uint64_t frame) {
    m_gameTime = gameTime;
    m_realTime = realTime;
    m_frame = frame;
    // Fixed up front, so entries appended by resumed routines are not visited in this pass.
    const std::size_t n = m_entries.size();
    for (std::uint32_t i = 0; i < n; ++i) {
        Entry& e = m_entries[i];
        // The frame check allows at most one resume per frame, even for a wait of zero seconds.
        if (!e.live || e.running || e.suspendedFrame == frame) continue;
        // The owner is gone, so the routine is destroyed without being resumed.
        if (!e.ownerWeak) {
            finish(i);
            continue;
        }
        bool due = false;
        switch (e.kind) {
            case RoutineWait::Kind::GameSeconds: due = gameTime >= e.wakeAt; break;
            case RoutineWait::Kind::RealSeconds: due = realTime >= e.wakeAt; break;
            case RoutineWait::Kind::NextFrame: due = true; break;
            case RoutineWait::Kind::Until: {
                const RoutineWait& w = e.handle.promise().wait;
                // predicateArg points to the WaitUntil object, which lives in the suspended
                // coroutine's frame and so is still valid here.
                due = w.predicate ? w.predicate(w.predicateArg) : true;
                break;
            }
            case RoutineWait::Kind::None: due = true; break;
        }
        if (due) runUntilSuspended(i, gameTime, realTime, frame);
    }
}

}  // namespace lh
