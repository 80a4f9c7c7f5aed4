// The local in-app review flow: requestReviewFlow() completes with an error code or a ticket,
// launchReviewFlow(ticket) completes with an error code; each completion arrives through
// pump() (frame step 4) on a later frame. What the steps do is set for tests and scripts.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Function.h"
#include "platform/Handle.h"

namespace lh {

class Engine;

class ReviewService {
public:
    enum class Outcome { Succeed, FailRequest, FailLaunch };
    // Error codes of the completions; 0 is success.
    static constexpr int kNoError = 0;
    static constexpr int kRequestFailed = 1;
    static constexpr int kLaunchFailed = 2;
    static constexpr int kInvalidTicket = 3;

    // Returned by a successful request; good for one launch.
    struct Ticket {
        std::uint64_t id = 0;
        explicit operator bool() const { return id != 0; }
    };
    using RequestCompletion = Function<void(int error, Ticket ticket)>;
    using LaunchCompletion = Function<void(int error)>;

    explicit ReviewService(Engine& engine);

    // With an owner, the completion is dropped if the owner is destroyed before it is due, so
    // a completion never writes into a dead component.
    void requestReviewFlow(RequestCompletion done, const Object* owner = nullptr);
    void launchReviewFlow(Ticket ticket, LaunchCompletion done, const Object* owner = nullptr);

    void setOutcome(Outcome o) { m_outcome = o; }
    Outcome outcome() const { return m_outcome; }

    // Delivers completions that are due; called by the engine in frame step 4.
    void pump();

    int requestCount() const { return m_requests; }
    int launchCount() const { return m_launches; }

private:
    struct Pending {
        RequestCompletion request;
        LaunchCompletion launch;
        int error = kNoError;
        Ticket ticket;
        std::uint64_t dueFrame = 0;
        Weak<Object> owner;
        bool hasOwner = false;
    };
    std::uint64_t frame() const;

    Engine& m_engine;
    std::vector<Pending> m_pending;
    std::vector<Pending> m_delivering;
    std::vector<std::uint64_t> m_liveTickets;
    std::uint64_t m_nextTicket = 1;
    Outcome m_outcome = Outcome::Succeed;
    int m_requests = 0;
    int m_launches = 0;
};

}  // namespace lh
