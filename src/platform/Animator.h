// Placeholder; replaced by the full implementation.
#pragma once
#include <memory>
namespace lh {
class Engine;
class Component;
class AnimatorSystem { public: explicit AnimatorSystem(Engine&) {} void update(float dt); };
}  // namespace lh
