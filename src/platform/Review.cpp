/*
 * Imitates the two-step review flow with a queue of completions. Each call settles its error code
 * immediately and queues a Pending for the next frame, and pump() later takes the due ones and
 * calls them. Ticket ids tie the steps together: a request adds one to m_liveTickets and a launch
 * removes it.
 */
#include "platform/Review.h"

#include <algorithm>

#include "platform/DueQueue.h"
#include "platform/Engine.h"

namespace lh {

ReviewService::ReviewService(Engine& engine) : m_engine(engine) {
    m_pending.reserve(4);
    m_delivering.reserve(4);
}

std::uint64_t ReviewService::frame() const {
    return m_engine.time().frameCount();
}

void ReviewService::requestReviewFlow(RequestCompletion done, const Object* owner) {
    ++m_requests;
    Pending p;
    p.owner = Weak<Object>(const_cast<Object*>(owner));
    p.hasOwner = owner != nullptr;
    p.request = std::move(done);
    p.dueFrame = frame() + 1;
    // The outcome is read here, so a later setOutcome() doesn't change a request already queued.
    if (m_outcome == Outcome::FailRequest) {
        p.error = kRequestFailed;
    } else {
        // Ids start at 1 because 0 means no ticket.
        p.ticket.id = m_nextTicket++;
        m_liveTickets.push_back(p.ticket.id);
    }
    m_pending.push_back(std::move(p));
}

void ReviewService::launchReviewFlow(Ticket ticket, LaunchCompletion done, const Object* owner) {
    ++m_launches;
    Pending p;
    p.owner = Weak<Object>(const_cast<Object*>(owner));
    p.hasOwner = owner != nullptr;
    p.launch = std::move(done);
    p.dueFrame = frame() + 1;
    auto it = std::find(m_liveTickets.begin(), m_liveTickets.end(), ticket.id);
    if (!ticket || it == m_liveTickets.end()) {
        p.error = kInvalidTicket;  // never issued, or already used
    } else {
        // The ticket is spent even when the launch then fails; another try needs a new request.
        m_liveTickets.erase(it);
        if (m_outcome == Outcome::FailLaunch) p.error = kLaunchFailed;
    }
    m_pending.push_back(std::move(p));
}

void ReviewService::pump() {
    if (m_pending.empty()) return;
    const std::uint64_t now = frame();
    // A completion may start the next step; that one is due on a later frame.
    takeDue(m_pending, m_delivering, now);
    for (Pending& p : m_delivering) {
        // An empty owner alone is ambiguous: hasOwner tells a destroyed owner from none given.
        if (p.hasOwner && !p.owner) continue;
        if (p.request)
            p.request(p.error, p.ticket);
        else if (p.launch)
            p.launch(p.error);
    }
    m_delivering.clear();
}

}  // namespace lh
