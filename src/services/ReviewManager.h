// Store reviews: the in-app review flow in two steps (request, then launch), falling back to
// the store page in the browser when either step fails; the rate prompt opens the store page
// directly. Lifecycle: awake() registers the instance; start() creates the review client
// unless in test mode.
#pragma once

#include "platform/Review.h"
#include "platform/Routine.h"
#include "platform/Singletone.h"

namespace lh {

class ReviewManager : public Singletone<ReviewManager> {
public:
    ReviewService* _reviewManager = nullptr;
    ReviewService::Ticket _playReviewInfo;

    void ReviewInApp();
    void RequestAsync();
    Routine Request();

protected:
    void start() override;

private:
    void openStorePage();
};

}  // namespace lh
