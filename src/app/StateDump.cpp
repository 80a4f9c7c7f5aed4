#include "app/StateDump.h"

#include <nlohmann/json.hpp>
#include <variant>

#include "platform/Analytics.h"
#include "platform/App.h"
#include "platform/DateTime.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"

namespace lh {

namespace {

// Insertion order keeps the dump readable: frame and time first, as a person scans it.
using Json = nlohmann::ordered_json;

void writeClock(Json& j, Engine& e) {
    j["frame"] = e.time().frameCount();
    j["time"] = e.time().time();
    j["timeScale"] = e.time().timeScale();
    // The wall clock the game reads (cyber box waits, saved dates), local time.
    j["now"] = e.clock().now().toIsoString();
}

// The game's own state goes here as its parts arrive, each in a writer of its own:
// "state" (the game manager's state by member name), "score", "runCoins", "roadSpeed",
// "dog" {name, lane, x}, "windows" [{title, text, buttons}], "ui" {element: {active, text,
// interactable}}.

void writeSaved(Json& j, Engine& e) {
    Json saved = Json::object();
    for (const SettingsStore::Entry& entry : e.settings().entries()) {
        if (entry.isInt) saved[entry.key] = entry.intValue;
        else saved[entry.key] = entry.stringValue;
    }
    j["saved"] = std::move(saved);
}

void writeAnalytics(Json& j, Engine& e) {
    Json events = Json::array();
    for (const AnalyticsService::Event& ev : e.analytics().events()) {
        Json params = Json::object();
        for (const AnalyticsService::Param& p : ev.params) {
            if (const int* i = std::get_if<int>(&p.second)) params[p.first] = *i;
            else params[p.first] = std::get<std::string>(p.second);
        }
        events.push_back(Json{{"event", ev.name}, {"params", std::move(params)}});
    }
    j["analytics"] = std::move(events);
}

void writeLog(Json& j, Engine& e) { j["log"] = e.log().lines(); }

void writeUrls(Json& j, Engine& e) { j["urls"] = e.app().openedUrls(); }

}  // namespace

std::string StateDump::line(Engine& engine) {
    Json j = Json::object();
    writeClock(j, engine);
    writeSaved(j, engine);
    writeAnalytics(j, engine);
    writeLog(j, engine);
    writeUrls(j, engine);
    // Replace rather than throw on bytes that are not UTF-8 (a log line may quote anything).
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace lh
