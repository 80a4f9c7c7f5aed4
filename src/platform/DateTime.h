// Placeholder; replaced by the full implementation.
#pragma once
#include <memory>
namespace lh {
class Engine;
class Component;
class Clock { public: Clock() = default; };
}  // namespace lh
