// Placeholder; replaced by the full implementation.
#pragma once
#include <memory>
namespace lh {
class Engine;
class Component;
class AdsService { public: explicit AdsService(Engine&) {} void pump(); };
}  // namespace lh
