/*
 * Builds the folder candidates one after another and stops at the first that passes the marker
 * test. Each rejected candidate leaves a line with its reason in the result, which error() joins
 * into one message. A result without a folder is therefore the failure signal, and lines may be
 * present even on success.
 */
#include "content/ContentDir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace lh {

namespace {

namespace fs = std::filesystem;

// The first file the scene reads; a folder without it is not a content folder.
constexpr const char* kMarker = "dogs.json";

// Fills `why` only when it returns false. The error_code overloads keep file system errors from
// throwing, so a path that cannot be examined counts as failing the test.
bool holdsContent(const std::string& dir, std::string& why) {
    std::error_code ec;
    if (!fs::exists(dir, ec)) {
        why = "does not exist";
        return false;
    }
    if (!fs::is_directory(dir, ec)) {
        why = "is not a folder";
        return false;
    }
    if (!fs::is_regular_file(fs::path(dir) / kMarker, ec)) {
        why = std::string("has no ") + kMarker;
        return false;
    }
    return true;
}

}  // namespace

std::string ContentSearch::error() const {
    std::string out = "no content folder found (looked in: ";
    for (std::size_t i = 0; i < looked.size(); ++i) {
        if (i) out += "; ";
        out += looked[i];
    }
    return out + ")";
}

std::string executableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    return exe.parent_path().string();
}

ContentSearch findContentDir(const std::string& option) {
    ContentSearch s;
    auto tryDir = [&s](const std::string& label, const std::string& dir) {
        std::string why;
        if (holdsContent(dir, why)) {
            s.dir = dir;
            return true;
        }
        s.looked.push_back(label + dir + " (" + why + ")");
        return false;
    };
    if (!option.empty()) {
        // Asked for by name: that folder or nothing, never a surprise from elsewhere.
        tryDir("--content-dir ", option);
        return s;
    }
    // A variable set to the empty string is treated like an unset one.
    if (const char* env = std::getenv("LANEHOUND_CONTENT"); env && *env) {
        if (tryDir("LANEHOUND_CONTENT=", env)) return s;
    } else {
        s.looked.push_back("LANEHOUND_CONTENT (not set)");
    }
    const std::string exeDir = executableDir();
    if (!exeDir.empty()) {
        if (tryDir("", (fs::path(exeDir) / "data").string())) return s;
        // Collapsed as text, so /opt/game/bin gives /opt/game/share/lanehound, a form that can
        // match the built-in path below.
        const fs::path moved = (fs::path(exeDir) / ".." / "share" / "lanehound").lexically_normal();
        if (tryDir("", moved.string())) return s;
    }
#ifdef LH_INSTALL_DATADIR
    const std::string installed = LH_INSTALL_DATADIR;
    bool seen = false;
    // The " (" ends the compared path, so /usr/share/lanehound does not match an entry for
    // /usr/share/lanehound2.
    for (const std::string& l : s.looked) seen = seen || l.rfind(installed + " (", 0) == 0;
    if (!seen) tryDir("", installed);
#endif
    return s;
}

}  // namespace lh
