#include "platform/Input.h"
namespace lh {
void Input::beginFrame() {}
}  // namespace lh
