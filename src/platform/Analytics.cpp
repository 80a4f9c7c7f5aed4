#include "platform/Analytics.h"
namespace lh {

}  // namespace lh
