// A real window under the X server (Xvfb in the test command): a short run of the game
// session drawn by the frontend and saved as a screenshot.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/StateDump.h"
#include "content/Session.h"
#include "frontend/Frontend.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"

// Last: Xlib's macros (None, Bool, Status) would clash with names in the headers above.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

namespace lh {
namespace {

namespace fs = std::filesystem;

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;  // rows top-down
    std::set<unsigned> colours;      // quantised to 5 bits a channel

    // Pixels in a rectangle given in pixels from the bottom-left that pass a test.
    template <class F>
    int count(int x0, int y0, int x1, int y1, F&& f) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* c = &rgb[(static_cast<std::size_t>(h - 1 - y) * w + x) * 3];
                if (f(c[0], c[1], c[2])) ++n;
            }
        return n;
    }
};

Picture load(const std::string& path) {
    Picture p;
    int n = 0;
    unsigned char* px = stbi_load(path.c_str(), &p.w, &p.h, &n, 3);
    if (!px) return p;
    p.rgb.assign(px, px + static_cast<std::size_t>(p.w) * p.h * 3);
    for (int i = 0; i < p.w * p.h; ++i) {
        const unsigned char* c = px + i * 3;
        p.colours.insert((c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3));
    }
    stbi_image_free(px);
    return p;
}

// The game's own places and menus put away, and a camera behind and above the origin, so that
// a test's own objects stand alone.
void emptyStageWithCamera(Scene& scene) {
    for (GameObject* o : scene.objects())
        if (o && !o->parent()) o->setActive(false);
    GameObject* cam = scene.createObject("TestCamera");
    cam->setTag("MainCamera");
    cam->addComponent<Camera>();
    cam->transform().setPosition(Vec3(0, 12, -30));
    cam->transform().setRotation(eulerDeg(14, 0, 0));
}

// A small street of our own: a camera behind and above, a textured road, two towers, a
// glowing coin, a puff of particles, and a screen canvas with a dark button captioned in
// yellow at the centre of the layout.
void buildStreet(Scene& scene) {
    emptyStageWithCamera(scene);

    auto add = [&scene](const char* name, MeshRef mesh, Vec3 at, Vec3 scale, Material m) {
        GameObject* o = scene.createObject(name);
        auto* r = o->addComponent<MeshRenderer>();
        r->setMesh(std::move(mesh));
        r->setSharedMaterial(std::make_shared<Material>(std::move(m)));
        o->transform().setPosition(at);
        o->transform().setLocalScale(scale);
        return o;
    };
    Material road("road", Color(1, 1, 1));
    road.texture = "road";
    road.textureScale = Vec2(1, 8);
    add("Road", MeshFactory::plane(27, 400), Vec3(0, 0, 150), Vec3(1), road);
    Material tower("tower", Color(0.6f, 0.5f, 0.8f));
    tower.texture = "windows";
    tower.textureScale = Vec2(2, 4);
    add("TowerLeft", MeshFactory::box(), Vec3(-26, 20, 60), Vec3(14, 40, 14), tower);
    add("TowerRight", MeshFactory::box(), Vec3(26, 30, 90), Vec3(14, 60, 14), tower);
    Material coin("coin", Color(1, 0.8f, 0.2f));
    coin.emissionColor = Color(1, 0.6f, 0.1f);
    coin.emissionStrength = 0.6f;
    add("Coin", MeshFactory::torus(1, 0.35f), Vec3(0, 2, 10), Vec3(2), coin);

    GameObject* fx = scene.createObject("Sparks");
    fx->transform().setPosition(Vec3(-9, 2, 12));
    auto* ps = fx->addComponent<ParticleSystem>();
    ps->looping = true;
    ps->emissionRate = 60;
    ps->startColor = Color(0.3f, 0.9f, 1.0f);
    ps->material = std::make_shared<Material>("spark", Color(1, 1, 1));
    ps->material->emissionStrength = 1;

    Canvas* canvas = Canvas::create(scene, "TestCanvas");
    RectTransform* button = createElement(scene, "playButton", &canvas->gameObject(), Vec2(360, 140));
    auto* image = button->gameObject().addComponent<Image>();
    image->setColor(Color(0.1f, 0.05f, 0.25f));
    button->gameObject().addComponent<Button>();
    RectTransform* label = createElement(scene, "caption", &button->gameObject(), Vec2(360, 140));
    auto* text = label->gameObject().addComponent<Text>();
    text->setText("PLAY");
    text->fontSize = 90;
    text->setColor(Color(1, 1, 0));
}

bool yellow(unsigned char r, unsigned char g, unsigned char b) {
    return r > 200 && g > 200 && b < 80;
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
    // A windowed session on this test's own data folder.
    SessionConfig windowedConfig() const {
        SessionConfig config;
        config.dataDir = (dir / "data").string();
        config.headless = false;
        return config;
    }
    // A small window without vsync that saves its last frame to `screenshot`.
    static WindowOptions smallWindow(int w, int h, const fs::path& screenshot) {
        WindowOptions opts;
        opts.width = w;
        opts.height = h;
        opts.vsync = false;
        opts.screenshotPath = screenshot.string();
        return opts;
    }
    fs::path dir;
};

TEST_F(WindowRun, ScreenshotOfTheLastFrameShowsTheSceneAndTheCaption) {
    GameSession session(windowedConfig());
    ASSERT_FALSE(session.start().has_value());
    buildStreet(session.engine().scene());

    const WindowOptions opts = smallWindow(360, 640, dir / "shot.png");
    int frames = 0;
    const int rc = runWindowed(session, opts, [&frames](Engine&) { return ++frames <= 20; });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(frames, 21);  // the 21st call ended the loop

    const Picture pic = load(opts.screenshotPath);
    ASSERT_GT(pic.w, 0) << "no screenshot written";
    // To look at it: LH_KEEP_SCREENSHOTS=DIR.
    if (const char* keep = std::getenv("LH_KEEP_SCREENSHOTS"))
        fs::copy_file(opts.screenshotPath, fs::path(keep) / "window_run.png",
                      fs::copy_options::overwrite_existing);
    EXPECT_EQ(pic.w, 360);
    EXPECT_EQ(pic.h, 640);
    EXPECT_GT(pic.colours.size(), 200u);
    // The caption sits in the middle of the layout (half size: 90 × 35 pixels around 180, 320),
    // and nowhere else is that yellow.
    EXPECT_GT(pic.count(135, 300, 225, 340, yellow), 150);
    EXPECT_EQ(pic.count(0, 0, 360, 280, yellow) + pic.count(0, 360, 360, 640, yellow), 0);
}

TEST_F(WindowRun, TheMainMenuIsDrawnWithThePlayButtonsCaption) {
    GameSession session(windowedConfig());
    ASSERT_FALSE(session.start().has_value());
    const WindowOptions opts = smallWindow(360, 640, dir / "menu.png");
    int frames = 0;
    std::optional<Vec2> centre;
    Vec2 half;
    ASSERT_EQ(runWindowed(session, opts,
                          [&](Engine& e) {
                              if (GameObject* play = e.ui().findElement("playButton")) {
                                  // The caption in a colour nothing else in the menu has, to find it.
                                  if (Text* caption = play->getComponentInChildren<Text>())
                                      caption->setColor(Color(1, 1, 0));
                                  centre = e.ui().elementScreenCentre(*play);
                                  const Rect r = play->getComponent<RectTransform>()->worldRect();
                                  half = r.size() * 0.25f;  // half the size, at the window's half scale
                              }
                              return ++frames <= 30;
                          }),
              0);
    if (const char* keep = std::getenv("LH_KEEP_SCREENSHOTS"))
        fs::copy_file(opts.screenshotPath, fs::path(keep) / "menu_test.png",
                      fs::copy_options::overwrite_existing);
    ASSERT_TRUE(centre.has_value()) << "the main menu has no play button";
    const Picture pic = load(opts.screenshotPath);
    ASSERT_EQ(pic.w, 360);
    EXPECT_GT(pic.colours.size(), 100u);
    // The caption is lettering inside the button, not a filled box.
    const int x0 = static_cast<int>(centre->x - half.x), x1 = static_cast<int>(centre->x + half.x);
    const int y0 = static_cast<int>(centre->y - half.y), y1 = static_cast<int>(centre->y + half.y);
    const int letters = pic.count(x0, y0, x1, y1, yellow);
    EXPECT_GT(letters, 60);
    EXPECT_LT(letters, (x1 - x0) * (y1 - y0) / 2);
}

// Solids are drawn without their back faces: a plain box, one mirrored (a negative scale
// turns its faces round on screen) and one turned half round must all show the face towards
// the camera, not the far side's inside. Only that face is coloured; the rest is black.
TEST_F(WindowRun, SolidsShowTheirFrontsPlainMirroredAndTurned) {
    GameSession session(windowedConfig());
    ASSERT_FALSE(session.start().has_value());
    Scene& scene = session.engine().scene();
    emptyStageWithCamera(scene);
    // `facing`: the face of the box, in its own space, that ends up towards the camera.
    auto box = [&scene](const char* name, Vec3 at, Vec3 scale, Quat turn, Vec3 facing, Color c) {
        MeshRef mesh = MeshFactory::box();
        std::vector<Color> colours;
        for (const Vec3& n : mesh->normals()) colours.push_back(glm::dot(n, facing) > 0.5f ? c : Color(0, 0, 0));
        mesh->setColors(colours);
        GameObject* o = scene.createObject(name);
        auto* r = o->addComponent<MeshRenderer>();
        r->setMesh(mesh);
        auto m = std::make_shared<Material>(name, Color(1, 1, 1));
        m->unlit = true;  // the colour as is, to find it
        r->setSharedMaterial(m);
        o->transform().setPosition(at);
        o->transform().setRotation(turn);
        o->transform().setLocalScale(scale);
    };
    box("Plain", Vec3(-6, 4, 0), Vec3(4), identityQuat(), Vec3(0, 0, -1), Color(0, 1, 0));
    box("Mirrored", Vec3(0, 4, 0), Vec3(-4, 4, 4), identityQuat(), Vec3(0, 0, -1), Color(1, 0, 1));
    box("Turned", Vec3(6, 4, 0), Vec3(4), eulerDeg(0, 180, 0), Vec3(0, 0, 1), Color(0, 0, 1));

    const WindowOptions opts = smallWindow(360, 640, dir / "solids.png");
    int frames = 0;
    ASSERT_EQ(runWindowed(session, opts, [&frames](Engine&) { return ++frames <= 5; }), 0);
    const Picture pic = load(opts.screenshotPath);
    ASSERT_EQ(pic.w, 360);
    auto green = [](unsigned char r, unsigned char g, unsigned char b) { return r < 40 && g > 215 && b < 40; };
    auto magenta = [](unsigned char r, unsigned char g, unsigned char b) { return r > 215 && g < 40 && b > 215; };
    auto blue = [](unsigned char r, unsigned char g, unsigned char b) { return r < 40 && g < 40 && b > 215; };
    // Each front face is a few thousand pixels in its third of the window.
    EXPECT_GT(pic.count(0, 0, 120, 640, green), 1500);
    EXPECT_GT(pic.count(120, 0, 240, 640, magenta), 1500);
    EXPECT_GT(pic.count(240, 0, 360, 640, blue), 1500);
}

// The linked shaders are kept beside the save: the next start builds them from those files
// and draws the same picture, and files the driver cannot take (not a program, cut short, a
// byte changed) are compiled anew and replaced.
TEST_F(WindowRun, KeptShadersDrawTheSamePictureAndDamagedOnesAreCompiledAgain) {
    auto draw = [this](const char* shot) {
        GameSession session(windowedConfig());
        EXPECT_FALSE(session.start().has_value());
        buildStreet(session.engine().scene());
        // The sparks move with the wall clock; the rest stands still.
        session.engine().scene().find("Sparks")->setActive(false);
        const WindowOptions opts = smallWindow(240, 400, dir / shot);
        int frames = 0;
        EXPECT_EQ(runWindowed(session, opts, [&frames](Engine&) { return ++frames <= 3; }), 0);
        return load(opts.screenshotPath).rgb;
    };
    auto keptFiles = [this] {
        std::map<std::string, ino_t> files;  // name: the file's inode, new when it is replaced
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir / "data" / "shaders", ec)) {
            struct stat st {};
            if (::stat(e.path().c_str(), &st) == 0) files[e.path().filename().string()] = st.st_ino;
        }
        return files;
    };
    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };

    const std::vector<unsigned char> compiled = draw("compiled.png");
    ASSERT_FALSE(compiled.empty());
    const std::map<std::string, ino_t> kept = keptFiles();
    // The surfaces lit and textured, the sky and interface, the particles at least.
    ASSERT_GE(kept.size(), 3u);

    EXPECT_EQ(draw("loaded.png"), compiled);
    EXPECT_EQ(keptFiles(), kept) << "a kept program was compiled again";

    std::map<std::string, std::string> damaged;
    int which = 0;
    for (const auto& [name, inode] : kept) {
        const fs::path p = dir / "data" / "shaders" / name;
        std::string bytes = read(p);
        if (which % 3 == 0) bytes = "not a program";
        if (which % 3 == 1) bytes.resize(bytes.size() / 2);
        if (which % 3 == 2) bytes[bytes.size() * 3 / 4] ^= 0x5a;
        ++which;
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
        damaged[name] = bytes;
    }
    EXPECT_EQ(draw("rebuilt.png"), compiled);
    for (const auto& [name, bytes] : damaged) EXPECT_NE(read(dir / "data" / "shaders" / name), bytes) << name;
    EXPECT_EQ(keptFiles().size(), kept.size());
}

TEST_F(WindowRun, AnUnwritableScreenshotIsAFailure) {
    GameSession session(windowedConfig());
    ASSERT_FALSE(session.start().has_value());
    const WindowOptions opts = smallWindow(200, 300, dir / "no-such-folder" / "shot.png");
    int frames = 0;
    EXPECT_NE(runWindowed(session, opts, [&frames](Engine&) { return ++frames <= 2; }), 0);
}

// The window's place and size as the X server has it, which is what the player sees (SDL's own
// idea of it can differ); none off X11.
std::optional<SDL_Rect> onTheServer(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    Display* d = info.info.x11.display;
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, info.info.x11.window, &a)) return std::nullopt;
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(d, info.info.x11.window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    return SDL_Rect{x, y, a.width, a.height};
}

void pressF11() {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = SDLK_F11;
        e.key.keysym.scancode = SDL_SCANCODE_F11;
        SDL_PushEvent(&e);
    }
}

TEST_F(WindowRun, F11CoversTheDisplayAndASecondF11PutsTheWindowBack) {
    GameSession session(windowedConfig());
    ASSERT_FALSE(session.start().has_value());
    const WindowOptions opts = smallWindow(360, 640, dir / "f11.png");
    struct Seen {
        std::optional<SDL_Rect> window;
        int engineW = 0, engineH = 0;
    };
    Seen windowed, full, back;
    SDL_Rect display{0, 0, 0, 0};
    int frames = 0;
    auto look = [](Engine& e, Seen& seen) {
        seen.window = onTheServer(SDL_GL_GetCurrentWindow());
        seen.engineW = e.screenWidth();
        seen.engineH = e.screenHeight();
    };
    ASSERT_EQ(runWindowed(session, opts,
                          [&](Engine& e) {
                              ++frames;
                              if (frames == 10) {
                                  look(e, windowed);
                                  SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(SDL_GL_GetCurrentWindow()),
                                                       &display);
                                  pressF11();
                              }
                              if (frames == 40) {
                                  look(e, full);
                                  pressF11();
                              }
                              if (frames == 70) look(e, back);
                              return frames < 75;
                          }),
              0);
    if (!windowed.window) GTEST_SKIP() << "not an X11 display";
    EXPECT_EQ(windowed.window->w, 360);
    EXPECT_EQ(windowed.window->h, 640);
    ASSERT_TRUE(full.window && back.window);
    EXPECT_EQ(full.window->x, display.x);
    EXPECT_EQ(full.window->y, display.y);
    EXPECT_EQ(full.window->w, display.w) << "the window covers the display";
    EXPECT_EQ(full.window->h, display.h);
    EXPECT_EQ(full.engineW, full.window->w) << "the picture is drawn for the window it is shown in";
    EXPECT_EQ(full.engineH, full.window->h);
    EXPECT_EQ(back.window->w, 360) << "the second F11 gives the window back its size";
    EXPECT_EQ(back.window->h, 640);
    EXPECT_EQ(back.window->x, windowed.window->x) << "and its place";
    EXPECT_EQ(back.window->y, windowed.window->y);
    EXPECT_EQ(back.engineW, 360);
    EXPECT_EQ(back.engineH, 640);
    const Picture pic = load(opts.screenshotPath);
    EXPECT_EQ(pic.w, 360);
    EXPECT_EQ(pic.h, 640);
}

TEST_F(WindowRun, TheAutoplayDemoPlaysARunInTheWindowThroughThePointer) {
    GameSession session(windowedConfig());
    ASSERT_FALSE(session.start().has_value());
    for (const char* key : {"Tutorial.MovementIsComplete", "Tutorial.CrossroadIsComplete", "Tutorial.CyberboxIsComplete",
                            "Tutorial.BuyTutorialIsComplete", "Tutorial.ShootTutorialIsComplete"})
        session.engine().settings().setInt(key, 1);
    AutoplayOptions o;
    o.runs = 1;
    o.videos = false;       // as the demo plays: the window's video waits for a person
    o.reactionFrames = AutoplayOptions::kMaxReactionFrames;  // the slowest player: the run ends soon
    std::ostringstream out;
    Autoplay bot(o, out);
    ASSERT_TRUE(bot.ready()) << bot.error();
    int frames = 0;
    const int rc = runWindowed(session, smallWindow(360, 640, dir / "demo.png"),
                               [&](Engine& e) { return ++frames < 60 * 300 && bot.beforeFrame(e); });
    EXPECT_EQ(rc, 0);
    ASSERT_EQ(bot.runs().size(), 1u) << "no run finished in " << frames << " frames: "
                                     << StateDump::line(session.engine()).substr(0, 600);
    EXPECT_GT(bot.runs()[0].score, 0);
    EXPECT_FALSE(bot.runs()[0].crashes.empty());
    EXPECT_TRUE(bot.faults().empty()) << bot.faults().front();
    EXPECT_NE(out.str().find("\"autoplay\":\"run\""), std::string::npos);
}

}  // namespace
}  // namespace lh
