// The game as a player installs it: `cmake --install` into a prefix and the Debian package give
// a program that finds its content without the build or the source tree, a desktop entry the
// menus accept and the icons it names; the package removes every file it brought.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "GameProcess.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

using test::readFile;

struct Result {
    int code = -1;
    std::string out;
};

class Install : public test::ScratchTest {
protected:
    // Runs a shell command with stdout and stderr together; the game's own variables are unset
    // so that nothing points it back at the build.
    Result sh(const std::string& cmd) {
        const fs::path out = m_tmp / "out";
        const std::string full = "env -u LANEHOUND_CONTENT -u LH_FONT_PATH sh -c '" + cmd + "' >" + out.string() +
                                 " 2>&1 </dev/null";
        const int status = std::system(full.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out)};
    }
    // A keyboard player's start: show the focus, press PLAY, run a little.
    nlohmann::json playFrom(const fs::path& program) {
        const fs::path script = m_tmp / "play.txt";
        std::ofstream(script) << "frames 2\nkey enter\nkey enter\nwait 1.5\n";
        Result r = sh(program.string() + " --headless --data-dir " + (m_tmp / "save").string() + " --script " +
                      script.string() + " --state-json");
        EXPECT_EQ(r.code, 0) << r.out;
        // The state is the last line; messages (a recovered save) may come before it.
        std::string last;
        std::istringstream lines(r.out);
        for (std::string l; std::getline(lines, l);)
            if (!l.empty() && l[0] == '{') last = l;
        try {
            return nlohmann::json::parse(last);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what() << "\n" << r.out;
            return {};
        }
    }
    void expectDesktopFiles(const fs::path& share) {
        const fs::path entry = share / "applications" / "lanehound.desktop";
        const std::string text = readFile(entry);
        for (const char* line : {"Exec=lanehound", "Icon=lanehound", "Name=Lanehound", "StartupWMClass=lanehound"})
            EXPECT_NE(text.find(std::string(line) + "\n"), std::string::npos) << line;
        if (sh("command -v desktop-file-validate").code == 0) {
            Result v = sh("desktop-file-validate " + entry.string());
            EXPECT_EQ(v.code, 0) << v.out;
        }
        for (const char* size : {"16x16", "48x48", "256x256"}) {
            const std::string png = readFile(share / "icons" / "hicolor" / size / "apps" / "lanehound.png");
            EXPECT_EQ(png.substr(0, 4), "\x89PNG") << size;
        }
    }
};

// The build's own content folder, put back when the test ends however it ends.
struct BuildContentAway {
    fs::path dir = fs::path(LH_BINARY_DIR) / "data";
    BuildContentAway() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    ~BuildContentAway() {
        std::error_code ec;
        fs::copy(fs::path(LH_SOURCE_DIR) / "data", dir, fs::copy_options::recursive, ec);
        std::ofstream(dir / ".copied") << "";
    }
};

TEST_F(Install, AnInstalledGamePlaysWithTheBuildsContentGone) {
    const fs::path prefix = m_tmp / "prefix";
    Result r = sh(std::string(LH_CMAKE_COMMAND) + " --install " + LH_BINARY_DIR + " --prefix " + prefix.string());
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(fs::is_regular_file(prefix / "bin" / "lanehound"));
    EXPECT_TRUE(fs::is_regular_file(prefix / "share" / "lanehound" / "dogs.json"));
    expectDesktopFiles(prefix / "share");

    BuildContentAway away;
    ASSERT_FALSE(fs::exists(away.dir));
    nlohmann::json state = playFrom(prefix / "bin" / "lanehound");
    EXPECT_EQ(state["state"], "Play");
    EXPECT_GT(state["roadSpeed"].get<float>(), 0) << "the run is under way";

    // Moved as a whole, it still finds its content beside itself.
    const fs::path moved = m_tmp / "moved";
    fs::rename(prefix, moved);
    EXPECT_EQ(playFrom(moved / "bin" / "lanehound")["state"], "Play");
    // With nothing anywhere, the message names the places it tried.
    fs::remove_all(moved / "share" / "lanehound");
    Result lost = sh((moved / "bin" / "lanehound").string() + " --headless --data-dir " + (m_tmp / "save").string());
    EXPECT_EQ(lost.code, 1);
    EXPECT_NE(lost.out.find("no content folder found"), std::string::npos) << lost.out;
    EXPECT_NE(lost.out.find((moved / "share" / "lanehound").string()), std::string::npos) << lost.out;
}

TEST_F(Install, TheDebianPackageInstallsAndRemovesCleanly) {
    if (sh("command -v dpkg-deb && command -v dpkg-shlibdeps && command -v dpkg").code != 0)
        GTEST_SKIP() << "no dpkg tools here";
    Result r = sh(std::string(LH_CPACK_COMMAND) + " -G DEB -B " + (m_tmp / "pkg").string() + " --config " +
                  LH_BINARY_DIR + "/CPackConfig.cmake");
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<fs::path> debs;
    for (const auto& e : fs::directory_iterator(m_tmp / "pkg"))
        if (e.path().extension() == ".deb") debs.push_back(e.path());
    ASSERT_EQ(debs.size(), 1u);
    const std::string deb = debs[0].string();
    Result fields = sh("dpkg-deb -f " + deb + " Package Depends Section");
    EXPECT_NE(fields.out.find("Package: lanehound"), std::string::npos) << fields.out;
    for (const char* dep : {"libsdl2-2.0-0", "fonts-dejavu-core", "libfontconfig1"})
        EXPECT_NE(fields.out.find(dep), std::string::npos) << dep << " in " << fields.out;

    // Installed into a root of its own, with a package database of its own.
    const fs::path root = m_tmp / "root";
    for (const char* d : {"var/lib/dpkg/info", "var/lib/dpkg/updates", "var/lib/dpkg/triggers"})
        fs::create_directories(root / d);
    std::ofstream(root / "var/lib/dpkg/status") << "";
    std::ofstream(root / "var/lib/dpkg/available") << "";
    const std::string dpkg = "dpkg --root=" + root.string() + " --force-not-root --force-depends --log=/dev/null";
    r = sh(dpkg + " -i " + deb);
    ASSERT_EQ(r.code, 0) << r.out;
    expectDesktopFiles(root / "usr" / "share");
    BuildContentAway away;
    EXPECT_EQ(playFrom(root / "usr" / "bin" / "lanehound")["state"], "Play");

    r = sh(dpkg + " --purge lanehound");
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<std::string> left;
    if (fs::exists(root / "usr"))
        for (const auto& e : fs::recursive_directory_iterator(root / "usr"))
            if (!e.is_directory()) left.push_back(e.path().string());
    EXPECT_TRUE(left.empty()) << left.front();
    EXPECT_EQ(sh(dpkg + " -s lanehound").code, 1) << "the package database forgot it too";
}

}  // namespace
}  // namespace lh
