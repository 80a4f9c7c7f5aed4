// The settings store opening any bytes as its save file: it opens (as it was, or moved aside for
// a fresh one), refuses with a message, and whatever it opened reads, takes a write and reopens.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string dir = [] {
        char tmpl[] = "/tmp/lh-fuzz-save-XXXXXX";
        return std::string(mkdtemp(tmpl));
    }();
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove_all(e.path(), ec);
    if (std::FILE* f = std::fopen((dir + "/save.db").c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    lh::SettingsStore::OpenResult r = lh::SettingsStore::openDir(dir);
    if (!r.store) {
        if (r.message.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    for (const auto& e : r.store->entries()) (void)r.store->getInt(e.key);
    r.store->setInt("Settings.Coins", 5);
    r.store.reset();
    lh::SettingsStore::OpenResult again = lh::SettingsStore::openDir(dir);
    // A save the game opened and wrote is never damaged the next time.
    if (again.outcome == lh::SettingsStore::OpenResult::Outcome::Recovered) std::abort();
    return 0;
}
