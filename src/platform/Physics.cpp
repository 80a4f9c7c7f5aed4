#include "platform/Physics.h"
namespace lh {
void Physics::step() {}
}  // namespace lh
