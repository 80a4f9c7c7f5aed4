// Placeholder; replaced by the full implementation.
#pragma once
#include <memory>
namespace lh {
class Engine;
class Component;
class TweenSystem { public: explicit TweenSystem(Engine&) {} void update(float dt, float unscaledDt); void onOwnerDisabled(Component&); };
}  // namespace lh
