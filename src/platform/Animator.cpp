#include "platform/Animator.h"

namespace lh {

Animator::~Animator() = default;
void Animator::onEnable() {}
void Animator::onDisable() {}
AnimatorSystem::AnimatorSystem(Engine& e) : m_engine(e) {}
AnimatorSystem::~AnimatorSystem() = default;
void AnimatorSystem::update(float) {}

}  // namespace lh
