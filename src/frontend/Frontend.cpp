#include "frontend/Frontend.h"

#include <SDL2/SDL.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "content/Session.h"
#include "dog/SwipeController.h"
#include "frontend/AppIcon.h"
#include "frontend/AudioOutput.h"
#include "frontend/CanvasScaler.h"
#include "frontend/EventMapper.h"
#include "frontend/FrameRenderer.h"
#include "frontend/FrameStats.h"
#include "frontend/Gl.h"
#include "frontend/GlProgram.h"
#include "frontend/InputBridge.h"
#include "frontend/WindowMode.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace lh {

namespace {

double nowSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// Reads the back buffer (rows bottom-up) and writes it top-down as a PNG.
bool saveScreenshot(const std::string& path, int w, int h) {
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    const std::size_t row = static_cast<std::size_t>(w) * 3;
    std::vector<unsigned char> flipped(px.size());
    for (int y = 0; y < h; ++y)
        std::copy_n(px.data() + static_cast<std::size_t>(h - 1 - y) * row, row,
                    flipped.data() + static_cast<std::size_t>(y) * row);
    return stbi_write_png(path.c_str(), w, h, 3, flipped.data(), static_cast<int>(row)) != 0;
}

// Frames of the empty loop to measure before the run, from LH_FRAME_BENCH (0: no benchmark).
int benchFrames() {
    const char* v = std::getenv("LH_FRAME_BENCH");
    if (!v || !*v) return 0;
    const int n = std::atoi(v);
    return n > 0 ? n : 0;
}

struct SdlWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool initialised = false;
    bool noGamepads = false;
    std::vector<SDL_GameController*> pads;
    ~SdlWindow() {
        for (SDL_GameController* p : pads) SDL_GameControllerClose(p);
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        // SDL stays initialised until the process ends: SDL_Quit would unload the GL and sound
        // drivers, whose leftovers the leak checker then cannot attribute.
        (void)initialised;
    }
};

// With no display SDL falls back to drawing off screen, where the player would see nothing;
// that only counts as a display when asked for by name (SDL_VIDEODRIVER).
bool onRealDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    const std::string name = driver;
    if (name != "offscreen" && name != "dummy" && name != "evdev") return true;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked && name == asked;
}

// The name the desktop entry gives the game (Name=) and its window class (StartupWMClass=).
constexpr const char* kWindowTitle = "Lanehound";
constexpr const char* kWindowClass = "lanehound";

void setWindowIcon(SDL_Window* window) {
    constexpr int kSize = 64;
    std::vector<std::uint8_t> px = paintAppIcon(kSize);
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(px.data(), kSize, kSize, 32, kSize * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// Opens the window with a GL 3.3 core context; returns what went wrong, or null.
const char* openWindow(SdlWindow& sdl, const WindowOptions& opts) {
#if defined(__SANITIZE_ADDRESS__)
    // SDL's D-Bus connection and the GL driver keep allocations until exit by design.
    __lsan::ScopedDisabler systemLibrariesKeepTheirMemory;
#endif
    const char* noDisplay = "lanehound: no display available (set DISPLAY, or use --headless)";
    // The window's class is the desktop entry's StartupWMClass (and Wayland's app id its file
    // name), so that task bars put the window under the game's name and icon.
    setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWindowClass, 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return noDisplay;
    sdl.initialised = true;
    // Gamepads are welcome but not needed: a machine without the joystick driver plays on.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) sdl.noGamepads = true;
    if (!onRealDisplay()) return noDisplay;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // Fullscreen comes after the window is open (WindowMode), where a bare X server is handled.
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    sdl.window = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, opts.width,
                                  opts.height, flags);
    if (!sdl.window) return noDisplay;
    setWindowIcon(sdl.window);
    sdl.context = SDL_GL_CreateContext(sdl.window);
    if (!sdl.context) return "lanehound: cannot create an OpenGL 3.3 context";
    SDL_GL_MakeCurrent(sdl.window, sdl.context);
    return nullptr;
}

// Gamepad layouts beyond the ones SDL knows: a gamecontrollerdb.txt in the save's folder or the
// content folder (SDL itself reads the file named by SDL_GAMECONTROLLERCONFIG_FILE).
void loadPadMappings(const std::vector<std::string>& folders, Log& log) {
    for (const std::string& dir : folders) {
        if (dir.empty()) continue;
        const std::string path = dir + "/gamecontrollerdb.txt";
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) continue;
        std::fclose(f);
        const int n = SDL_GameControllerAddMappingsFromFile(path.c_str());
        if (n < 0)
            log.write("gamepads: cannot read " + path + ": " + SDL_GetError());
        else
            log.write("gamepads: " + std::to_string(n) + " layouts from " + path);
    }
}

void openPad(SdlWindow& sdl, EventMapper& mapper, Engine& engine) {
    const int index = mapper.padDevice();
    if (!SDL_IsGameController(index)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(index);
    if (!pad) {
        engine.log().write(std::string("gamepads: cannot open one: ") + SDL_GetError());
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    for (SDL_GameController* p : sdl.pads)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == id) {
            SDL_GameControllerClose(pad);  // already open: SDL counts opens
            return;
        }
    sdl.pads.push_back(pad);
    mapper.padOpened(id);
}

void closePad(SdlWindow& sdl, SDL_JoystickID id) {
    for (std::size_t i = 0; i < sdl.pads.size(); ++i)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(sdl.pads[i])) == id) {
            SDL_GameControllerClose(sdl.pads[i]);
            sdl.pads.erase(sdl.pads.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

// The main thread's processor time (the rasteriser's own threads not counted).
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Sums over the benchmark's run frames: where the main thread's time goes, and what was drawn.
struct BenchTotals {
    int frames = 0;
    double tick = 0, draw = 0, swap = 0;  // processor seconds of the main thread
    double swapWall = 0;                  // seconds in the swap: the rasteriser finishing the frame
    long items = 0, culled = 0, sceneDraws = 0, programs = 0, uiDraws = 0, sceneIndices = 0;
    void add(double t0, double t1, double t2, double t3, double swapStart, double swapEnd,
             const FrameRenderer::Stats& s) {
        ++frames;
        tick += t1 - t0;
        draw += t2 - t1;
        swap += t3 - t2;
        swapWall += swapEnd - swapStart;
        items += s.items;
        culled += s.culled;
        sceneDraws += s.sceneDraws;
        programs += s.programs;
        uiDraws += s.uiDraws;
        sceneIndices += s.sceneIndices;
    }
};

void printBench(const FrameStats& run, const FrameStats& all, const FrameStats& empty, const BenchTotals& t) {
    const float rm = run.median() * 1000, rp = run.percentile(99) * 1000;
    const float em = empty.median() * 1000, ep = empty.percentile(99) * 1000;
    std::printf("frame bench (%zu frames after the first 30, %zu of them a live run; %zu empty frames)\n",
                all.count(), run.count(), empty.count());
    std::printf("  all frames median %.3f ms  p99 %.3f ms\n", all.median() * 1000, all.percentile(99) * 1000);
    std::printf("  run        median %.3f ms  p99 %.3f ms\n", rm, rp);
    std::printf("  empty loop median %.3f ms  p99 %.3f ms\n", em, ep);
    std::printf("  ratio      median %.2f  p99 %.2f\n", em > 0 ? rm / em : 0.0f, ep > 0 ? rp / ep : 0.0f);
    if (t.frames > 0) {
        const double n = t.frames;
        std::printf("  a run frame: main thread %.3f ms tick, %.3f ms draw, %.3f ms swap (%.3f ms waiting in it)\n",
                    t.tick / n * 1000, t.draw / n * 1000, t.swap / n * 1000, t.swapWall / n * 1000);
        std::printf("  a run frame: %.1f scene items, %.1f culled, %.1f scene draws (%.0f indices), %.1f programs, "
                    "%.1f interface draws\n",
                    t.items / n, t.culled / n, t.sceneDraws / n, t.sceneIndices / n, t.programs / n, t.uiDraws / n);
    }
    std::fflush(stdout);
}

}  // namespace

bool displayAvailable() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler systemLibrariesKeepTheirMemory;
#endif
    return SDL_Init(SDL_INIT_VIDEO) == 0 && onRealDisplay();
}

int runWindowed(GameSession& session, const WindowOptions& opts, lh::Function<bool(Engine&)> beforeFrame) {
    Engine& engine = session.engine();
    // Touches come as finger events; SDL's synthetic mouse copies of them would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SdlWindow sdl;
    if (const char* problem = openWindow(sdl, opts)) {
        std::cerr << problem << '\n';
        engine.log().write(std::string("window: ") + SDL_GetError());
        return 1;
    }

    const int benchN = benchFrames();
    const bool vsync = opts.vsync && benchN == 0;
    SDL_GL_SetSwapInterval(vsync ? 1 : 0);

    // The linked shaders are kept beside the save, so that a later start builds them without
    // the driver's compiler; for this window only (a test's next one has another folder).
    struct KeptPrograms {
        explicit KeptPrograms(const std::string& dataDir) {
            GlProgram::keepBinariesIn(dataDir.empty() ? "" : dataDir + "/shaders");
        }
        ~KeptPrograms() { GlProgram::keepBinariesIn(""); }
    } keptPrograms(session.dataDir());
    FrameRenderer renderer;
    std::string error;
    if (!renderer.init(engine, error, session.contentDir())) {
        std::cerr << "lanehound: the renderer could not start: " << error << '\n';
        return 1;
    }

    AudioOutput audio;
    // The window hears its sounds: they are made on the clip worker while the first frames
    // draw, those already playing (the menu music) first. Without a device nothing is mixed
    // (the mixer only moves the clock on), so nothing is made: the clips would take 10 MB.
    if (audio.open(engine.log())) {
        std::vector<std::shared_ptr<const AudioClip>> clips;
        for (int pass = 0; pass < 2; ++pass)
            for (const AudioSource* s : engine.audio().sources())
                if (s->clip() && s->isPlaying() == (pass == 0)) clips.push_back(s->clip());
        AudioClip::prepareInBackground(std::move(clips));
    }
    // The frontend shows rewarded videos itself and reports how they ended.
    renderer.enableVideoOverlay(engine);

    WindowMode mode(sdl.window);
    // A refused switch leaves the window as it is and says why.
    auto switchMode = [&](bool fullscreen) {
        std::string why;
        if (mode.set(fullscreen, why)) return;
        std::cerr << why << '\n';
        engine.log().write(why);
    };
    if (opts.fullscreen) switchMode(true);

    EventMapper mapper;
    InputBridge bridge;
    // Pads plugged in before the start arrive as "added" events like later ones.
    if (!sdl.noGamepads) loadPadMappings({session.dataDir(), session.contentDir()}, engine.log());
    CanvasScaler canvas;
    auto applySize = [&] {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(sdl.window, &ww, &wh);
        SDL_GL_GetDrawableSize(sdl.window, &dw, &dh);
        mapper.setWindowSize(ww, wh, dw, dh);
        canvas.resize(dw, dh);
        engine.setScreenSize(dw > 0 ? dw : 1, dh > 0 ? dh : 1);
    };
    applySize();

    // The benchmark's baseline: the same window, only cleared and swapped.
    FrameStats emptyStats, runStats, allStats;
    BenchTotals totals;
    int benchRunFrames = 0;
    if (benchN > 0) {
        double last = nowSeconds();
        for (int i = 0; i < benchN; ++i) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
            int dw = 0, dh = 0;
            SDL_GL_GetDrawableSize(sdl.window, &dw, &dh);
            glViewport(0, 0, dw, dh);
            glClearColor(0.1f, 0.05f, 0.2f, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            SDL_GL_SwapWindow(sdl.window);
            const double t = nowSeconds();
            if (i > 0) emptyStats.record(static_cast<float>(t - last));
            last = t;
        }
    }

    const Uint32 windowId = SDL_GetWindowID(sdl.window);
    bool running = true;
    bool scriptEnded = false;
    double last = nowSeconds();
    float frameSeconds = 1.0f / 60.0f;
    while (running) {
        const double frameStart = nowSeconds();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // A window closed earlier in this process may leave its last events behind.
            if (e.type == SDL_WINDOWEVENT && e.window.windowID != windowId) continue;
            switch (mapper.handle(e)) {
                case EventMapper::Action::Quit:
                    running = false;
                    break;
                case EventMapper::Action::FocusLost:
                    bridge.onFocusLost(engine);
                    break;
                case EventMapper::Action::Resized:
                    applySize();
                    break;
                case EventMapper::Action::PadAdded:
                    openPad(sdl, mapper, engine);
                    break;
                case EventMapper::Action::PadRemoved:
                    closePad(sdl, mapper.padDevice());
                    break;
                case EventMapper::Action::ToggleFullscreen:
                    switchMode(!mode.fullscreen());
                    applySize();
                    break;
                default:
                    break;
            }
        }
        if (!running) break;
        bridge.feed(engine, mapper.events(), renderer.videoOverlay(), canvas.windowSize(), canvas.scale());
        mapper.clear();
        if (beforeFrame && !beforeFrame(engine)) {
            scriptEnded = true;
            break;
        }
        const double cpuTick = benchN > 0 ? threadSeconds() : 0;
        engine.tick(frameSeconds);
        bridge.afterTick(engine, renderer);
        const double cpuDraw = benchN > 0 ? threadSeconds() : 0;
        if (session.quitRequested()) running = false;

        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(sdl.window, &dw, &dh);
        renderer.draw(engine, canvas, dw, dh, frameSeconds);
        audio.pump(engine.audio(), frameSeconds);
        const double cpuSwap = benchN > 0 ? threadSeconds() : 0, swapStart = benchN > 0 ? nowSeconds() : 0;
        SDL_GL_SwapWindow(sdl.window);
        const double cpuEnd = benchN > 0 ? threadSeconds() : 0, swapEnd = benchN > 0 ? nowSeconds() : 0;

        // Sleep off what is left of the game's frame budget (vsync may already have).
        const int target = engine.time().targetFrameRate();
        if (target > 0 && benchN == 0) {
            const double budget = 1.0 / target;
            const double spent = nowSeconds() - frameStart;
            if (spent < budget - 0.001) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
        }
        const double now = nowSeconds();
        frameSeconds = static_cast<float>(now - last);
        last = now;
        // The first frames paint textures and compile shaders; the benchmark skips them. Only
        // frames of a live run (the swipe recogniser on) count as run frames.
        if (benchN > 0 && ++benchRunFrames > 30) {
            allStats.record(frameSeconds);
            if (const SwipeController* sc = SwipeController::instance(); sc && sc->enabled()) {
                runStats.record(frameSeconds);
                totals.add(cpuTick, cpuDraw, cpuSwap, cpuEnd, swapStart, swapEnd, renderer.stats());
            }
        }
        // The benchmark steps the game by fixed frames, as the headless runner does, so that its
        // script steers the same run whatever the frames cost.
        if (benchN > 0) frameSeconds = 1.0f / 60.0f;
    }
    (void)scriptEnded;

    int rc = 0;
    if (!opts.screenshotPath.empty()) {
        // Draw the final state once more into the back buffer and read it before any swap.
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(sdl.window, &dw, &dh);
        renderer.draw(engine, canvas, dw, dh, 0);
        glFinish();
        if (!saveScreenshot(opts.screenshotPath, dw, dh)) {
            std::cerr << "lanehound: cannot write the screenshot " << opts.screenshotPath << '\n';
            rc = 1;
        }
    }
    if (benchN > 0) printBench(runStats, allStats, emptyStats, totals);
    return rc;
}

}  // namespace lh

#if defined(__SANITIZE_ADDRESS__)
// The system's window, D-Bus and GL driver libraries keep a few allocations until exit by
// design; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libSDL2\nleak:libX11.so\nleak:libGLX\nleak:libEGL\nleak:swrast_dri\nleak:"
           "libLLVM\n"
           "leak:libgallium\nleak:libasound\nleak:libxcb\n";
}
#endif
