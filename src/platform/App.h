// Placeholder; replaced by the full implementation.
#pragma once
#include <memory>
namespace lh {
class Engine;
class Component;
class App { public: explicit App(Engine&) {} };
}  // namespace lh
