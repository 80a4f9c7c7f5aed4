// A real window under the X server (Xvfb in the test command): a short run of the game
// session drawn by the frontend and saved as a screenshot.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "content/Session.h"
#include "frontend/Frontend.h"
#include "platform/Engine.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

bool displayAvailable() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    SDL_Quit();
    return true;
}

struct Picture {
    int w = 0, h = 0;
    std::set<unsigned> colours;  // quantised to 5 bits a channel
};

Picture load(const std::string& path) {
    Picture p;
    int n = 0;
    unsigned char* px = stbi_load(path.c_str(), &p.w, &p.h, &n, 3);
    if (!px) return p;
    for (int i = 0; i < p.w * p.h; ++i) {
        const unsigned char* c = px + i * 3;
        p.colours.insert((c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3));
    }
    stbi_image_free(px);
    return p;
}

class WindowRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!displayAvailable()) GTEST_SKIP() << "no display (set DISPLAY or run under Xvfb)";
        dir = fs::temp_directory_path() / ("lh_window_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(WindowRun, ScreenshotOfTheLastFrameIsAColourfulPicture) {
    SessionConfig config;
    config.dataDir = (dir / "data").string();
    config.headless = false;
    GameSession session(config);
    ASSERT_FALSE(session.start().has_value());

    WindowOptions opts;
    opts.width = 360;
    opts.height = 640;
    opts.vsync = false;
    opts.screenshotPath = (dir / "shot.png").string();
    int frames = 0;
    const int rc = runWindowed(session, opts, [&frames](Engine&) { return ++frames <= 20; });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(frames, 21);  // the 21st call ended the loop

    const Picture pic = load(opts.screenshotPath);
    ASSERT_GT(pic.w, 0) << "no screenshot written";
    EXPECT_EQ(pic.w, 360);
    EXPECT_EQ(pic.h, 640);
    EXPECT_GT(pic.colours.size(), 200u);
}

TEST_F(WindowRun, AnUnwritableScreenshotIsAFailure) {
    SessionConfig config;
    config.dataDir = (dir / "data").string();
    config.headless = false;
    GameSession session(config);
    ASSERT_FALSE(session.start().has_value());
    WindowOptions opts;
    opts.width = 200;
    opts.height = 300;
    opts.vsync = false;
    opts.screenshotPath = (dir / "no-such-folder" / "shot.png").string();
    int frames = 0;
    EXPECT_NE(runWindowed(session, opts, [&frames](Engine&) { return ++frames <= 2; }), 0);
}

}  // namespace
}  // namespace lh
