// Placeholder; replaced by the full implementation.
#pragma once
#include <memory>
namespace lh {
class Engine;
class Component;
class EventSystem { public: explicit EventSystem(Engine&) {} void processPointer(); };
}  // namespace lh
