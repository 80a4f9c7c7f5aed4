// Started where there is no display, the game says so and points to the headless runner
// instead of running on unseen.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

TEST(NoDisplay, TheWindowRefusesWithAClearMessage) {
    const std::string exe = std::string(LH_BINARY_DIR) + "/lanehound";
    if (!std::filesystem::exists(exe)) GTEST_SKIP() << "lanehound is not built";
    const std::string data =
        (std::filesystem::temp_directory_path() / ("lh_nodisplay_" + std::to_string(::getpid()))).string();
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" + exe +
                            "' --data-dir '" + data + "' --frames 2 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    const int status = ::pclose(p);
    std::filesystem::remove_all(data);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(out.find("lanehound: no display available (set DISPLAY, or use --headless)"), std::string::npos)
        << out;
}

}  // namespace
