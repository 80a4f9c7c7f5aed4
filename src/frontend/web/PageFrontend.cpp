#include "frontend/web/PageFrontend.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "content/Session.h"
#include "frontend/Gl.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/SettingsStore.h"

extern "C" {
// lanehound_lib.js
void lh_page_window(double* width, double* height, double* pixelRatio);
void lh_page_place_canvas(double left, double top, double width, double height, int bufferW, int bufferH);
void lh_page_listen_pointer();
void lh_page_poll_pads();
void lh_page_first_frame();
void lh_page_closed();
void lh_store_sync();
void lh_page_fail(const char* message);
}

namespace lh {

namespace {

PageFrontend* g_page = nullptr;  // the page's one frontend, for the callbacks below

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
    unsigned mods = 0;
    if (e->ctrlKey) mods |= BrowserInput::kCtrl;
    if (e->altKey) mods |= BrowserInput::kAlt;
    if (e->metaKey) mods |= BrowserInput::kMeta;
    return static_cast<PageFrontend*>(self)->key(type == EMSCRIPTEN_EVENT_KEYDOWN, e->key, e->repeat, mods);
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    static_cast<PageFrontend*>(self)->visibility(e->hidden);
    return EM_FALSE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void* self) {
    static_cast<PageFrontend*>(self)->resized();
    return EM_FALSE;
}

// Answering true keeps the browser's default from happening, which for a lost context is to
// never give it back.
EM_BOOL onContextLost(int, const void*, void* self) {
    static_cast<PageFrontend*>(self)->contextLost(true);
    return EM_TRUE;
}

EM_BOOL onContextRestored(int, const void*, void* self) {
    static_cast<PageFrontend*>(self)->contextLost(false);
    return EM_TRUE;
}

// The fixed screen of a held page: the headless runner's.
constexpr int kHeldWidth = 720, kHeldHeight = 1280;

}  // namespace

PageFrontend::PageFrontend(GameSession& session, PageSettings settings)
    : m_session(session), m_settings(settings) {}

PageFrontend::~PageFrontend() {
    if (g_page == this) g_page = nullptr;
}

std::optional<std::string> PageFrontend::start() {
    Engine& engine = m_session.engine();
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_FALSE;
    // As the desktop's context: no multisampling, and the buffer is drawn whole every frame.
    attrs.antialias = EM_FALSE;
    attrs.preserveDrawingBuffer = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attrs);
    if (context <= 0) return std::string("this browser cannot draw the game: it has no WebGL 2");
    emscripten_webgl_make_context_current(context);

    if (auto error = startRenderer()) return error;

    g_page = this;
    emscripten_set_webglcontextlost_callback("#canvas", this, EM_TRUE, onContextLost);
    emscripten_set_webglcontextrestored_callback("#canvas", this, EM_TRUE, onContextRestored);
    lh_page_listen_pointer();
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, onVisibility);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onResize);
    m_audio.open();
    m_syncedCommits = engine.settings().commits();
    applyLayout();
    emscripten_set_main_loop_arg(&PageFrontend::frameThunk, this, 0, EM_FALSE);
    return std::nullopt;
}

std::optional<std::string> PageFrontend::startRenderer() {
    Engine& engine = m_session.engine();
    m_renderer = std::make_unique<FrameRenderer>();
    std::string error;
    if (!m_renderer->init(engine, error, m_session.contentDir()))
        return "the renderer could not start: " + error;
    // A live page shows rewarded videos itself, as the window does; a held one leaves their
    // outcome to the script, as the headless runner does.
    if (!m_settings.hold) m_renderer->enableVideoOverlay(engine);
    return std::nullopt;
}

void PageFrontend::contextLost(bool lost) {
    // A phone takes the GPU from a page in the background now and then. The renderer goes with
    // the context (deleting its names there does nothing) and the game plays on undrawn; once
    // the context is back, a fresh renderer makes everything anew.
    m_contextLost = lost;
    if (lost) {
        m_renderer.reset();
        return;
    }
    if (auto error = startRenderer()) {
        m_renderer.reset();
        lh_page_fail(("Lanehound cannot draw any more: " + *error).c_str());
    }
}

void PageFrontend::frameThunk(void* self) {
    static_cast<PageFrontend*>(self)->frame();
}

void PageFrontend::applyLayout() {
    m_layoutDirty = false;
    double w = 0, h = 0, ratio = 1;
    lh_page_window(&w, &h, &ratio);
    m_layout = PageLayout::fit(w, h, ratio);
    if (m_settings.hold) {
        // The headless screen's shape, as large as the window takes it.
        const double boxW = std::min(w, h * kHeldWidth / kHeldHeight);
        m_layout.cssWidth = boxW > 1 ? boxW : 1;
        m_layout.cssHeight = m_layout.cssWidth * kHeldHeight / kHeldWidth;
        m_layout.left = (w - m_layout.cssWidth) / 2;
        m_layout.top = (h - m_layout.cssHeight) / 2;
        m_layout.bufferWidth = kHeldWidth;
        m_layout.bufferHeight = kHeldHeight;
    }
    lh_page_place_canvas(m_layout.left, m_layout.top, m_layout.cssWidth, m_layout.cssHeight,
                         m_layout.bufferWidth, m_layout.bufferHeight);
    m_input.setCanvasSize(m_layout.cssWidth, m_layout.cssHeight, m_layout.bufferWidth, m_layout.bufferHeight);
    m_canvas.resize(m_layout.bufferWidth, m_layout.bufferHeight);
    m_session.engine().setScreenSize(m_layout.bufferWidth, m_layout.bufferHeight);
}

void PageFrontend::frame() {
    const double start = emscripten_get_now() / 1000.0;
    // The first frame after the tab comes back counts as one frame, not the time it was away.
    const float dt = m_last > 0 ? static_cast<float>(start - m_last) : 1.0f / 60.0f;
    m_last = start;
    if (m_layoutDirty) applyLayout();
    Engine& engine = m_session.engine();
    const int w = m_layout.bufferWidth, h = m_layout.bufferHeight;

    // The benchmark times each frame from its start until its pixels are drawn: reading one
    // back waits for the GPU process (the software renderer here), which the browser would
    // otherwise let fall behind and catch up in bursts. The empty loop shows what a frame costs
    // the page before the game draws anything.
    const bool benching = m_benchFrames > 0 && m_benchDone < 2 * m_benchFrames;
    auto drawn = [start] {
        unsigned char px[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return static_cast<float>(emscripten_get_now() / 1000.0 - start);
    };
    if (benching && m_benchDone < m_benchFrames) {
        glViewport(0, 0, w, h);
        glClearColor(0.1f, 0.05f, 0.2f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_benchEmpty.record(drawn());
        ++m_benchDone;
        return;
    }

    if (!m_settings.hold && !m_closed) {
        lh_page_poll_pads();
        m_bridge.feed(engine, m_input.events(), m_renderer ? m_renderer->videoOverlay() : nullptr,
                      m_canvas.windowSize(), m_canvas.scale());
        m_input.clear();
        if (m_beforeFrame && !m_beforeFrame(engine)) m_beforeFrame = nullptr;
        // While benchmarking the game steps fixed frames, as the desktop's benchmark does, so
        // that a script steers the same run however long a frame takes to draw.
        engine.tick(benching ? m_session.frameSeconds() : dt);
        if (m_renderer) m_bridge.afterTick(engine, *m_renderer);
        m_audio.pump(engine.audio(), dt);
        if (m_session.quitRequested()) close();
    } else {
        m_input.clear();
    }
    syncSave();
    if (!m_renderer || m_contextLost) return;
    m_renderer->draw(engine, m_canvas, w, h, dt);
    if (++m_frames == 1) lh_page_first_frame();
    // The first frames of the game upload textures and compile shaders; they are left out as
    // the desktop's benchmark leaves them out.
    if (benching && ++m_benchDone > m_benchFrames + 30) m_benchGame.record(drawn());
}

void PageFrontend::syncSave() {
    // Each commit the save made is copied to IndexedDB at the end of its frame (several in one
    // frame go together); the page copies it once more when it is hidden or left.
    const std::uint64_t commits = m_session.engine().settings().commits();
    if (commits == m_syncedCommits) return;
    m_syncedCommits = commits;
    lh_store_sync();
}

void PageFrontend::close() {
    // The game's own quit: a page cannot close its tab, so it stops and offers to start again.
    m_closed = true;
    m_session.engine().settings().retryNow();
    syncSave();
    lh_store_sync();
    lh_page_closed();
    emscripten_cancel_main_loop();
}

void PageFrontend::pointer(int kind, int id, bool mouse, int button, double x, double y) {
    if (kind < 0 || kind > 3) return;
    m_input.pointer(static_cast<BrowserInput::Pointer>(kind), id, mouse, button, x, y);
}

void PageFrontend::pad(int index, bool connected, unsigned buttons, double stickX, double stickY) {
    m_input.pad(index, connected, buttons, stickX, stickY);
}

bool PageFrontend::key(bool down, const char* domKey, bool repeat, unsigned modifiers) {
    return m_input.key(down, domKey, repeat, modifiers);
}

void PageFrontend::visibility(bool hidden) {
    if (hidden == m_hidden) return;
    m_hidden = hidden;
    m_audio.setHidden(hidden);
    if (hidden) {
        // What was held is let go and a run is paused, as when the desktop window loses focus.
        if (!m_settings.hold && !m_closed) InputBridge::pressPauseButton(m_session.engine());
        m_session.engine().input().releaseAll();
        lh_store_sync();
    }
    m_last = 0;
}

Vec2 PageFrontend::toPage(Vec2 p) const {
    const double sx = m_layout.cssWidth / m_layout.bufferWidth,
                 sy = m_layout.cssHeight / m_layout.bufferHeight;
    return Vec2(static_cast<float>(m_layout.left + p.x * sx),
                static_cast<float>(m_layout.top + (m_layout.bufferHeight - p.y) * sy));
}

std::string PageFrontend::statusJson() const {
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "{\"frames\":%lld,\"hidden\":%s,\"audio\":\"%s\",\"closed\":%s,\"held\":%s,\"width\":%d,"
                  "\"height\":%d}",
                  m_frames, m_hidden ? "true" : "false", WebAudio::state(), m_closed ? "true" : "false",
                  m_settings.hold ? "true" : "false", m_layout.bufferWidth, m_layout.bufferHeight);
    return buf;
}

void PageFrontend::startBench(int frames) {
    m_benchFrames = frames > 0 ? frames : 0;
    m_benchDone = 0;
    m_benchEmpty.clear();
    m_benchGame.clear();
}

std::string PageFrontend::benchJson() const {
    if (m_benchFrames == 0 || m_benchDone < 2 * m_benchFrames) return "null";
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "{\"frames\":%d,\"width\":%d,\"height\":%d,\"empty\":{\"median\":%.3f,\"p99\":%.3f},"
                  "\"game\":{\"median\":%.3f,\"p99\":%.3f}}",
                  m_benchFrames, m_layout.bufferWidth, m_layout.bufferHeight, m_benchEmpty.median() * 1000,
                  m_benchEmpty.percentile(99) * 1000, m_benchGame.median() * 1000,
                  m_benchGame.percentile(99) * 1000);
    return buf;
}

}  // namespace lh

extern "C" {

EMSCRIPTEN_KEEPALIVE void lh_page_pointer(int kind, int id, int mouse, int button, double x, double y) {
    if (lh::g_page) lh::g_page->pointer(kind, id, mouse != 0, button, x, y);
}

EMSCRIPTEN_KEEPALIVE void lh_page_pad(int index, int connected, int buttons, double stickX, double stickY) {
    if (lh::g_page) lh::g_page->pad(index, connected != 0, static_cast<unsigned>(buttons), stickX, stickY);
}

}  // extern "C"
