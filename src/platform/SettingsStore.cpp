#include "platform/SettingsStore.h"
namespace lh {
std::unique_ptr<SettingsStore> SettingsStore::openInMemory() { return std::make_unique<SettingsStore>(); }
}  // namespace lh
