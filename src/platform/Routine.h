// Timed routines on C++20 coroutines. A routine is started on a component and dies with it
// (disable, deactivation, destruction) or through its handle. Every wait names its clock:
// WaitGameSeconds (scaled game time, frozen at time scale 0), WaitRealSeconds, NextFrame,
// WaitUntil. Coroutine frames come from a free-list pool, so a wait allocates nothing once the
// pool is warm. Routines take their arguments by value: a lambda coroutine's captures do not
// live in the coroutine frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/Coroutine.h"
#include "platform/Handle.h"

namespace lh {

class Component;

namespace detail {
void* allocRoutineFrame(std::size_t size);
void freeRoutineFrame(void* p, std::size_t size);
void stockRoutineFrames();
}  // namespace detail

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, GameSeconds, RealSeconds, NextFrame, Until };
    Kind kind = Kind::None;
    float seconds = 0;
    bool (*predicate)(void*) = nullptr;
    void* predicateArg = nullptr;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        static void* operator new(std::size_t n) { return detail::allocRoutineFrame(n); }
        static void operator delete(void* p, std::size_t n) { detail::freeRoutineFrame(p, n); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& o) noexcept : m_handle(o.m_handle) { o.m_handle = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (m_handle) m_handle.destroy();
            m_handle = o.m_handle;
            o.m_handle = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (m_handle) m_handle.destroy();
    }

    // Hands the coroutine over to the scheduler.
    Handle release() {
        Handle h = m_handle;
        m_handle = {};
        return h;
    }
    explicit operator bool() const { return static_cast<bool>(m_handle); }

private:
    Handle m_handle;
};

struct WaitGameSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = {RoutineWait::Kind::GameSeconds, seconds, nullptr, nullptr};
    }
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = {RoutineWait::Kind::RealSeconds, seconds, nullptr, nullptr};
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = {RoutineWait::Kind::NextFrame, 0, nullptr, nullptr};
    }
    void await_resume() const noexcept {}
};

// Resumes in the first later frame in which `pred()` is true (checked once per frame). The
// predicate must be trivially destructible (capture pointers and plain values): GCC 12 destroys
// the temporaries of a co_await expression twice when they own anything.
template <class F>
struct WaitUntil {
    static_assert(std::is_trivially_destructible_v<F>, "WaitUntil: capture only pointers and plain values");
    F pred;
    explicit WaitUntil(F f) : pred(std::move(f)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        h.promise().wait = {RoutineWait::Kind::Until, 0, &thunk, this};
    }
    void await_resume() const noexcept {}
    static bool thunk(void* self) { return static_cast<WaitUntil*>(self)->pred(); }
};

// Identifies a started routine; reads as finished once it has ended or been stopped.
struct RoutineHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
};

// The scheduler: one per engine. Game code uses Component::startRoutine / stopRoutine.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();

    RoutineHandle start(Component* owner, Routine routine);
    void stop(RoutineHandle h);
    void stopAllOf(const Component* owner);
    bool running(RoutineHandle h) const;
    std::size_t activeCount() const { return m_active; }

    // Resumes every routine whose wait is over (frame step 4).
    void resumeDue(double gameTime, double realTime, std::uint64_t frame);

    void clear();

private:
    struct Entry {
        Routine::Handle handle;
        const Component* owner = nullptr;
        Weak<Component> ownerWeak;
        std::uint32_t generation = 1;
        bool live = false;
        bool running = false;  // inside resume(): stopping is deferred until it returns
        bool stopRequested = false;
        RoutineWait::Kind kind = RoutineWait::Kind::None;
        double wakeAt = 0;
        std::uint64_t suspendedFrame = 0;
        std::uint32_t nextFree = 0;
    };
    void runUntilSuspended(std::uint32_t index, double gameTime, double realTime, std::uint64_t frame);
    void finish(std::uint32_t index);

    std::vector<Entry> m_entries;
    std::uint32_t m_firstFree = 0xffffffffu;
    std::size_t m_active = 0;
    double m_gameTime = 0;
    double m_realTime = 0;
    std::uint64_t m_frame = 0;
};

}  // namespace lh
