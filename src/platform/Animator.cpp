#include "platform/Animator.h"
namespace lh {
void AnimatorSystem::update(float) {}
}  // namespace lh
