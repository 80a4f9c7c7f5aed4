// Placeholder; replaced by the full implementation.
#pragma once
#include <memory>
namespace lh {
class Engine;
class Component;
class Resources { public: Resources() = default; };
}  // namespace lh
