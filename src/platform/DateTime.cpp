#include "platform/DateTime.h"
namespace lh {

}  // namespace lh
