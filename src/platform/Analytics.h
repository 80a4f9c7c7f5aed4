// Placeholder; replaced by the full implementation.
#pragma once
#include <memory>
namespace lh {
class Engine;
class Component;
class AnalyticsService { public: AnalyticsService() = default; };
}  // namespace lh
