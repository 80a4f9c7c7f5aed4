#include "services/ReviewManager.h"

#include <memory>

#include "platform/App.h"
#include "platform/Engine.h"
#include "progress/PlayerSettings.h"

namespace lh {

void ReviewManager::start() {
    PlayerSettings* ps = PlayerSettings::instance();
    if (ps && ps->testMode) return;
    reviewService = &engine().review();
}

void ReviewManager::reviewInApp() {
    if (!reviewService) return;  // test mode: no client
    startRoutine(request());
}

void ReviewManager::requestAsync() {
    openStorePage();
}

void ReviewManager::openStorePage() {
    engine().app().openUrl(engine().app().storePageUrl());
}

namespace {
// Completion of one step. Shared with the service's callback, so a completion that arrives
// after the routine was stopped (its component disabled) writes into live memory.
struct StepResult {
    bool done = false;
    int error = 0;
    ReviewService::Ticket ticket;
};
}  // namespace

Routine ReviewManager::request() {
    ReviewService* client = reviewService;
    auto flow = std::make_shared<StepResult>();
    client->requestReviewFlow(
        [flow](int error, ReviewService::Ticket ticket) {
            flow->done = true;
            flow->error = error;
            flow->ticket = ticket;
        },
        this);
    while (!flow->done) co_await NextFrame{};
    if (flow->error != ReviewService::kNoError) {
        openStorePage();
        co_return;
    }
    reviewInfo = flow->ticket;
    auto launch = std::make_shared<StepResult>();
    client->launchReviewFlow(
        reviewInfo,
        [launch](int error) {
            launch->done = true;
            launch->error = error;
        },
        this);
    while (!launch->done) co_await NextFrame{};
    reviewInfo = ReviewService::Ticket{};
    if (launch->error != ReviewService::kNoError) openStorePage();
}

}  // namespace lh
