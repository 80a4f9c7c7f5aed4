// Placeholder; replaced by the full implementation.
#pragma once
#include <memory>
namespace lh {
class Engine;
class Component;
class Physics { public: explicit Physics(Engine&) {} void step(); };
}  // namespace lh
