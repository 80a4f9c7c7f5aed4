/*
 * Simulates rewarded videos by queueing notes that are delivered in later frames. show() and
 * initialize() put notes in m_pending with a due frame, and pump() moves the due ones to
 * m_delivering and calls the listener. A video counts as showing from show() until its finish note
 * is delivered, not just posted. The result comes from the preset outcome or, in interactive mode,
 * from finishShowing().
 */
#include "platform/Ads.h"

#include <algorithm>

#include "platform/DueQueue.h"
#include "platform/Engine.h"

namespace lh {

AdsService::AdsService(Engine& engine) : m_engine(engine) {
    m_pending.reserve(16);
    m_delivering.reserve(16);
}

std::uint64_t AdsService::frame() const {
    return m_engine.time().frameCount();
}

const char* AdsService::outcomeName(Outcome o) {
    switch (o) {
        case Outcome::Finished:
            return "finished";
        case Outcome::Skipped:
            return "skipped";
        case Outcome::Failed:
            return "failed";
        case Outcome::Unavailable:
            return "unavailable";
    }
    return "";
}

void AdsService::post(Note::Kind kind, std::string_view text, ShowResult result, std::uint64_t delayFrames,
                      bool endsShowing) {
    m_pending.push_back(Note{kind, std::string(text), result, frame() + delayFrames, endsShowing});
}

void AdsService::initialize(std::string_view gameId, bool testMode) {
    // While unsupported, nothing is stored, so a later call can still initialise the service.
    if (!m_supported) return;
    m_gameId = std::string(gameId);
    m_testMode = testMode;
    // A repeated call updates the id and the test mode but does not announce the placements again.
    if (m_initialized) return;
    m_initialized = true;
    for (const std::string& p : m_placements) post(Note::Kind::Ready, p, ShowResult::Failed, 1);
}

void AdsService::addPlacement(std::string_view placement) {
    if (std::find(m_placements.begin(), m_placements.end(), placement) == m_placements.end())
        m_placements.emplace_back(placement);
}

void AdsService::setListener(Listener* listener) {
    m_listener = listener;
    // A cross-cast: Listener and Object are unrelated types, and it gives null for a listener that
    // is not also an Object.
    Object* obj = dynamic_cast<Object*>(listener);
    m_listenerObject = Weak<Object>(obj);
    // The weak handle is empty both for a plain listener and for a destroyed one; this flag tells
    // pump() which it is.
    m_listenerIsObject = obj != nullptr;
}

bool AdsService::isReady(std::string_view) const {
    // Availability is common to all placements, so the name plays no part.
    return m_supported && m_initialized && !m_showing && m_outcome != Outcome::Unavailable;
}

void AdsService::show(std::string_view placement) {
    if (!isReady(placement)) {
        const char* why = !m_initialized ? "the video service is not initialised"
                          : m_showing    ? "a video is already showing"
                                         : "no video is available";
        post(Note::Kind::Error, why, ShowResult::Failed, 1);
        // A refused show leaves endsShowing false, so its finish cannot end a video that is still
        // playing.
        post(Note::Kind::Finish, placement, ShowResult::Failed, 1);
        return;
    }
    m_showing = true;
    m_finishPosted = false;
    m_placement = std::string(placement);
    ++m_shownCount;
    post(Note::Kind::Start, placement, ShowResult::Failed, 1);
    if (m_interactive) return;  // the frontend calls finishShowing()
    switch (m_outcome) {
        case Outcome::Finished:
            // Due one frame after the start note: a show in frame 100 starts in 101 and finishes
            // in 102.
            post(Note::Kind::Finish, placement, ShowResult::Finished, 2, true);
            break;
        case Outcome::Skipped:
            post(Note::Kind::Finish, placement, ShowResult::Skipped, 2, true);
            break;
        case Outcome::Failed:
            post(Note::Kind::Error, "the video failed to play", ShowResult::Failed, 2);
            post(Note::Kind::Finish, placement, ShowResult::Failed, 2, true);
            break;
        case Outcome::Unavailable:
            break;  // not ready, handled above
    }
}

void AdsService::finishShowing(ShowResult result) {
    // m_showing stays true until the note is delivered, so the second flag is what stops a double
    // report.
    if (!m_showing || m_finishPosted) return;
    m_finishPosted = true;
    post(Note::Kind::Finish, m_placement, result, 1, true);
}

void AdsService::pump() {
    if (m_pending.empty()) return;
    const std::uint64_t now = frame();
    // Notes posted by a listener during delivery wait in m_pending for a later frame.
    takeDue(m_pending, m_delivering, now);
    for (Note& n : m_delivering) {
        // Cleared before the callback, so a listener may start the next video from onFinish(); it
        // also happens when nobody listens.
        if (n.endsShowing) {
            m_showing = false;
            m_finishPosted = false;
        }
        // Tested for each note, because an earlier callback in this loop may have destroyed the
        // listener.
        if (m_listenerIsObject && !m_listenerObject) {
            m_listener = nullptr;
            m_listenerIsObject = false;
        }
        if (!m_listener) continue;
        switch (n.kind) {
            case Note::Kind::Ready:
                m_listener->onReady(n.text);
                break;
            case Note::Kind::Error:
                m_listener->onError(n.text);
                break;
            case Note::Kind::Start:
                m_listener->onStart(n.text);
                break;
            case Note::Kind::Finish:
                m_listener->onFinish(n.text, n.result);
                break;
        }
    }
    m_delivering.clear();
}

}  // namespace lh
