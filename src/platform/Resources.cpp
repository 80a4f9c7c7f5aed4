#include "platform/Resources.h"
namespace lh {

}  // namespace lh
