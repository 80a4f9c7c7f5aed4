#include "platform/Ads.h"
namespace lh {
void AdsService::pump() {}
}  // namespace lh
