#include "platform/Tween.h"
namespace lh {
void TweenSystem::update(float, float) {} void TweenSystem::onOwnerDisabled(Component&) {}
}  // namespace lh
