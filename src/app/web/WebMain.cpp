// The page's entry point, the browser's counterpart of main.cpp: reads the address's options,
// opens the save in /save (the folder the page keeps in IndexedDB), builds the same session as
// the desktop and hands it to the page's frontend, whose loop the browser then runs. The hooks
// below are what the page offers as window.lanehound: play an input script, read the state,
// find where a control is, for tests and replays.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

#include "app/HeadlessRunner.h"
#include "app/PageOptions.h"
#include "app/Script.h"
#include "app/ScriptPlayer.h"
#include "app/StateDump.h"
#include "content/Session.h"
#include "frontend/web/PageFrontend.h"
#include "platform/Engine.h"

extern "C" {
// lanehound_lib.js
char* lh_page_query();  // the address's search part; the caller frees it
void lh_page_fail(const char* message);
}

namespace lh {
namespace {

// The page lives until its tab closes, and so do these.
GameSession* g_session = nullptr;
PageFrontend* g_frontend = nullptr;

// The live page plays a script through its frames, as the window does with --script.
struct LiveScript {
    Script script;
    std::ostringstream out;
    ScriptPlayer player;
    explicit LiveScript(Script s) : script(std::move(s)), player(script, out) {}
};
LiveScript* g_live = nullptr;

std::string g_reply;  // the last hook's answer, valid until the next call

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            static const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

const char* reply(std::string s) {
    g_reply = std::move(s);
    return g_reply.c_str();
}

int startPage() {
    char* raw = lh_page_query();
    const std::string query = raw ? raw : "";
    std::free(raw);
    const PageOptionsResult parsed = parsePageOptions(query);
    if (!parsed.error.empty()) {
        lh_page_fail(("The page's address is not right: " + parsed.error).c_str());
        return 0;
    }
    const PageOptions& o = parsed.options;
    SessionConfig config;
    config.dataDir = "/save";
    config.contentDir = "/data";  // preloaded with the page (cmake/Web.cmake)
    config.seed = o.seed ? *o.seed : std::random_device{}();
    config.fps = o.fps;
    config.now = o.now;
    // A held page keeps the headless runner's rules: a pinned clock, addresses only recorded.
    config.headless = o.hold;
    g_session = new GameSession(std::move(config));
    if (auto error = g_session->start()) {
        lh_page_fail(("Lanehound could not start: " + *error).c_str());
        return 0;
    }
    PageSettings settings;
    settings.hold = o.hold;
    g_frontend = new PageFrontend(*g_session, settings);
    // After a live script the player plays on, as in the window.
    g_frontend->setBeforeFrame([](Engine& engine) {
        if (g_live && !g_live->player.finished() && !g_live->player.failed())
            g_live->player.beforeFrame(engine);
        return true;
    });
    if (auto error = g_frontend->start()) {
        lh_page_fail(("Lanehound cannot run here: " + *error).c_str());
        return 0;
    }
    return 0;
}

}  // namespace
}  // namespace lh

int main() {
    return lh::startPage();
}

extern "C" {

// Plays an input script (the headless runner's commands). In a held page it runs at once, frame
// by frame at the fixed frame time exactly as `lanehound --headless --script F --state-json`
// does, and answers {"ok":true,"out":"<dump lines>","state":<state>} or {"ok":false,"error":...}.
// In a live page it starts playing through the page's own frames and answers {"ok":true}; the
// status hook tells when it is over.
EMSCRIPTEN_KEEPALIVE const char* lh_page_play(const char* text) {
    using namespace lh;
    if (!g_session || !g_frontend) return reply("{\"ok\":false,\"error\":\"the game has not started\"}");
    ScriptParseResult parsed = Script::parse(text ? text : "", "script");
    if (!parsed.script) return reply("{\"ok\":false,\"error\":" + quoted(parsed.error) + "}");
    if (!g_frontend->held()) {
        delete g_live;
        g_live = new LiveScript(std::move(*parsed.script));
        return reply("{\"ok\":true}");
    }
    std::ostringstream out, err;
    const int rc = HeadlessRunner(*g_session, out, err).run(&*parsed.script, std::nullopt, false);
    if (rc != 0)
        return reply("{\"ok\":false,\"error\":" + quoted(err.str()) + ",\"out\":" + quoted(out.str()) + "}");
    return reply("{\"ok\":true,\"out\":" + quoted(out.str()) +
                 ",\"state\":" + StateDump::line(g_session->engine()) + "}");
}

// The state as the headless runner's `dump` prints it.
EMSCRIPTEN_KEEPALIVE const char* lh_page_state() {
    using namespace lh;
    if (!g_session) return reply("null");
    return reply(StateDump::line(g_session->engine()));
}

// Where a tap on the control or object NAME lands on the page: {"x":..,"y":..} in CSS pixels
// from the window's top-left corner, or null when nothing active has that name.
EMSCRIPTEN_KEEPALIVE const char* lh_page_where(const char* name) {
    using namespace lh;
    if (!g_session || !g_frontend || !name) return reply("null");
    const std::optional<Vec2> at = ScriptPlayer::clickPoint(g_session->engine(), name);
    if (!at) return reply("null");
    const Vec2 p = g_frontend->toPage(*at);
    return reply("{\"x\":" + std::to_string(p.x) + ",\"y\":" + std::to_string(p.y) + "}");
}

// The frontend's status, with the live script's progress ("script": "none", "playing",
// "finished" or the error).
EMSCRIPTEN_KEEPALIVE const char* lh_page_status() {
    using namespace lh;
    if (!g_frontend) return reply("null");
    std::string s = g_frontend->statusJson();
    std::string script = "\"none\"";
    if (g_live) {
        if (g_live->player.failed())
            script = quoted(g_live->player.error());
        else
            script = g_live->player.finished() ? "\"finished\"" : "\"playing\"";
    }
    s.insert(s.size() - 1, ",\"script\":" + script);
    return reply(s);
}

// Starts the frame-time benchmark over the next 2 x `frames` frames; lh_page_bench answers
// its figures once it is over (null before).
EMSCRIPTEN_KEEPALIVE void lh_page_start_bench(int frames) {
    if (lh::g_frontend) lh::g_frontend->startBench(frames);
}

EMSCRIPTEN_KEEPALIVE const char* lh_page_bench() {
    using namespace lh;
    return reply(g_frontend ? g_frontend->benchJson() : std::string("null"));
}

}  // extern "C"
