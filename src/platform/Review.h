// Placeholder; replaced by the full implementation.
#pragma once
#include <memory>
namespace lh {
class Engine;
class Component;
class ReviewService { public: explicit ReviewService(Engine&) {} void pump(); };
}  // namespace lh
