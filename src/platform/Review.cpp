#include "platform/Review.h"
namespace lh {
void ReviewService::pump() {}
}  // namespace lh
