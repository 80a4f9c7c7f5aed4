// Store reviews: the in-app review flow in two steps (request, then launch), falling back to
// the store page in the browser when either step fails; the rate prompt opens the store page
// directly. Lifecycle: awake() registers the instance; start() creates the review client
// unless in test mode.
#pragma once

#include "platform/Review.h"
#include "platform/Routine.h"
#include "platform/Singleton.h"

namespace lh {

class ReviewManager : public Singleton<ReviewManager> {
public:
    ReviewService* reviewService = nullptr;
    ReviewService::Ticket reviewInfo;

    void reviewInApp();
    void requestAsync();
    Routine request();

protected:
    void start() override;

private:
    void openStorePage();
};

}  // namespace lh
