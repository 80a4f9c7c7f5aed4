#include "platform/UI.h"
namespace lh {
void EventSystem::processPointer() {}
}  // namespace lh
