// The browser's frontend: the page's WebGL 2 canvas, its pointer, keys, gamepads and
// visibility, Web Audio, and the copy of the save kept in IndexedDB, around the same
// FrameRenderer and InputBridge as the desktop window. The browser runs the loop (one frame per animation frame);
// start() returns at once and the frontend lives as long as the page. A hidden tab draws
// nothing and pauses a run, as a phone does when the game goes to the background.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "frontend/BrowserInput.h"
#include "frontend/CanvasScaler.h"
#include "frontend/FrameRenderer.h"
#include "frontend/FrameStats.h"
#include "frontend/InputBridge.h"
#include "frontend/PageLayout.h"
#include "frontend/web/WebAudio.h"
#include "platform/Function.h"
#include "platform/Math.h"

namespace lh {

class Engine;
class GameSession;

struct PageSettings {
    // The page runs no frame of its own: the game moves only through play() (the test hook),
    // at the fixed headless frame time, drawn into a 720 x 1280 buffer like the headless screen.
    bool hold = false;
};

class PageFrontend {
public:
    PageFrontend(GameSession& session, PageSettings settings);
    ~PageFrontend();
    PageFrontend(const PageFrontend&) = delete;
    PageFrontend& operator=(const PageFrontend&) = delete;

    // Makes the WebGL 2 context and the renderer and starts the loop; a message when the browser
    // cannot draw the game.
    std::optional<std::string> start();

    // Called before each frame of a live page, as the window's beforeFrame: false ends it.
    void setBeforeFrame(lh::Function<bool(Engine&)> beforeFrame) { m_beforeFrame = std::move(beforeFrame); }

    // A point of the drawing buffer (pixels, y up) as a point on the page (CSS pixels from the
    // window's top-left corner), where a tap lands on it.
    Vec2 toPage(Vec2 bufferPoint) const;
    bool held() const { return m_settings.hold; }

    // {"frames":N,"hidden":false,"audio":"running","closed":false,"width":W,"height":H}
    std::string statusJson() const;

    // The frame-time benchmark: `frames` frames of only clearing the canvas, then as many of
    // the game, each timed from its start until its pixels are drawn; the game steps fixed
    // frames meanwhile (the session's frame time), so a script steers the same run whatever a
    // frame costs. The result reads
    // {"empty":{"median":ms,"p99":ms},"game":{...},"frames":N} once both are done.
    void startBench(int frames);
    std::string benchJson() const;

    // Page events (lanehound_lib.js and the html5 callbacks).
    void pointer(int kind, int id, bool mouse, int button, double x, double y);
    bool key(bool down, const char* domKey, bool repeat, unsigned modifiers);
    void pad(int index, bool connected, unsigned buttons, double stickX, double stickY);
    void visibility(bool hidden);
    void resized() { m_layoutDirty = true; }
    void contextLost(bool lost);

private:
    std::optional<std::string> startRenderer();
    void frame();
    void applyLayout();
    void syncSave();
    void close();

    static void frameThunk(void* self);

    GameSession& m_session;
    PageSettings m_settings;
    std::unique_ptr<FrameRenderer> m_renderer;
    BrowserInput m_input;
    InputBridge m_bridge;
    CanvasScaler m_canvas;
    WebAudio m_audio;
    PageLayout m_layout;
    lh::Function<bool(Engine&)> m_beforeFrame;
    bool m_layoutDirty = true;
    bool m_hidden = false;
    bool m_closed = false;
    bool m_contextLost = false;
    double m_last = 0;  // seconds, the last frame's start
    long long m_frames = 0;
    std::uint64_t m_syncedCommits = 0;

    int m_benchFrames = 0;  // frames each half of the benchmark takes; 0: none running
    int m_benchDone = 0;
    FrameStats m_benchEmpty{4096}, m_benchGame{4096};
};

}  // namespace lh
