// Placeholder; replaced by the full implementation.
#pragma once
#include <memory>
namespace lh {
class Engine;
class Component;
class Input { public: void beginFrame(); };
}  // namespace lh
