// Placeholder; replaced by the full implementation.
#pragma once
#include <memory>
namespace lh {
class Engine;
class Component;
class SettingsStore { public: static std::unique_ptr<SettingsStore> openInMemory(); };
}  // namespace lh
