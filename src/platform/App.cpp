#include "platform/App.h"
namespace lh {

}  // namespace lh
