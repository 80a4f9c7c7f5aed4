#include "app/StateDump.h"

#include <nlohmann/json.hpp>
#include <variant>

#include "content/StateView.h"
#include "platform/Analytics.h"
#include "platform/App.h"
#include "platform/DateTime.h"
#include "platform/Engine.h"
#include "platform/Focus.h"
#include "platform/GameObject.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"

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

// The game's own fields exist once the scene has a game manager; before that (an empty
// content folder, a test scene) the dump holds only the runtime's fields.
void writeRun(Json& j, const StateView& v) {
    if (!v.hasGame) return;
    j["state"] = v.state;
    j["score"] = v.score;
    j["runCoins"] = v.runCoins;
    j["roadSpeed"] = v.roadSpeed;
    j["dog"] = Json{{"name", v.dog.name},    {"lane", v.dog.lane},   {"x", v.dog.x},
                    {"y", v.dog.y},          {"z", v.dog.z},         {"targetX", v.dog.targetX},
                    {"fire", v.dog.fire},    {"armor", v.dog.armor}, {"slowMo", v.dog.slowMo},
                    {"shield", v.dog.shield}};
    j["timeControl"] = Json{{"state", v.timeControl.state}, {"fixedStep", v.timeControl.fixedStep}};
    j["swipeEnabled"] = v.swipeEnabled;
    const StateView::SwipeSwitches& sw = v.swipeSwitches;
    j["swipe"] = Json{{"left", sw.left}, {"right", sw.right}, {"up", sw.up}, {"down", sw.down}, {"tap", sw.tap}};
    if (v.tutorial.present) {
        const StateView::Tutorial& t = v.tutorial;
        j["tutorial"] = Json{{"hint", t.hint.empty() ? Json(nullptr) : Json(t.hint)},
                             {"movementPart", t.movementPart},
                             {"movementStep", t.movementStep},
                             {"crossroadLesson", t.crossroadLesson},
                             {"shootLesson", t.shootLesson},
                             {"buyLesson", t.buyLesson},
                             {"movementComplete", t.movementComplete},
                             {"crossroadComplete", t.crossroadComplete},
                             {"achivments", t.achievements},
                             {"unpaid", t.unpaid}};
    }
    j["panel"] = Json{{"shown", v.panel.shown},
                      {"score", v.panel.score},
                      {"coins", v.panel.coins},
                      {"video", v.panel.video},
                      {"collected", v.panel.collected}};
    j["store"] = Json{{"slot", v.store.slot},
                      {"device", v.store.device},
                      {"owned", v.store.owned},
                      {"locked", v.store.locked},
                      {"buyable", v.store.buyable},
                      {"price", v.store.price},
                      {"buyButton", v.store.buyButton},
                      {"lockPanel", v.store.lockPanel},
                      {"lockView", v.store.lockView},
                      {"toolPanel", Json{{"open", v.store.toolPanel},
                                         {"buttons", Json{{"pliers", v.store.pliersButton},
                                                          {"screwdriver", v.store.screwButton},
                                                          {"wrench", v.store.wrenchButton}}}}}};
    j["petShop"] = Json{{"dog", v.petShop.dog},         {"price", v.petShop.price},
                        {"currency", v.petShop.currency}, {"owned", v.petShop.owned},
                        {"buyable", v.petShop.buyable},   {"lock", v.petShop.lock}};
    if (v.cyberBox.present) {
        const StateView::CyberBox& b = v.cyberBox;
        Json card = nullptr;
        if (b.cardShown)
            card = Json{{"type", b.cardType}, {"amount", b.cardAmount}, {"text", b.cardText}, {"fontSize", b.cardFontSize}};
        j["cyberBox"] = Json{{"shown", b.shown},
                             {"count", b.count},
                             {"opening", b.opening},
                             {"card", std::move(card)},
                             {"offer", Json{{"shown", b.offerShown},
                                            {"videoInteractable", b.videoInteractable},
                                            {"coinsInteractable", b.coinsInteractable}}},
                             {"countdown", Json{{"shown", b.countdownShown}, {"text", b.countdown}}}};
    }
    Json segments = Json::array(), sets = Json::array(), bombs = Json::array();
    for (const auto& r : v.world.segments) segments.push_back(Json{{"name", r.name}, {"z", r.z}});
    for (const auto& w : v.world.sets) sets.push_back(Json{{"name", w.name}, {"z", w.z}});
    for (const auto& b : v.world.bombs) bombs.push_back(Json{{"x", b.x}, {"z", b.z}, {"down", b.down}});
    j["world"] = Json{{"steps", v.world.steps},
                      {"segments", segments},
                      {"sets", sets},
                      {"cats", Json{{"mode", v.world.catsMode}, {"bombs", bombs}}},
                      {"fallCar", Json{{"active", v.world.fallCar}, {"x", v.world.fallCarX}}}};
}

void writeWindows(Json& j, const StateView& v) {
    if (!v.hasGame) return;
    Json windows = Json::array();
    for (const StateView::Window& w : v.windows)
        windows.push_back(Json{{"title", w.title}, {"text", w.text}, {"buttons", w.buttons}});
    j["windows"] = std::move(windows);
}

void writeUi(Json& j, const StateView& v) {
    if (!v.hasGame) return;
    Json ui = Json::object();
    for (const StateView::Element& el : v.ui) {
        Json e = Json{{"active", el.active}};
        if (el.hasText) e["text"] = el.text;
        if (el.hasInteractable) e["interactable"] = el.interactable;
        ui[el.name] = std::move(e);
    }
    j["ui"] = std::move(ui);
}

void writeSaved(Json& j, Engine& e) {
    Json saved = Json::object();
    // The store's keys are unique and sorted: appended straight to the object's list, since a
    // lookup per key (operator[] on an ordered object is a linear search) made a large save's
    // dump quadratic.
    auto& fields = saved.get_ref<Json::object_t&>();
    const std::vector<SettingsStore::Entry> entries = e.settings().entries();
    fields.reserve(entries.size());
    for (const SettingsStore::Entry& entry : entries) {
        if (entry.isInt)
            fields.emplace_back(entry.key, entry.intValue);
        else
            fields.emplace_back(entry.key, entry.stringValue);
    }
    j["saved"] = std::move(saved);
    // Changes the save could not take yet (a full disk, a read-only file): not on disk if the
    // game were to end now.
    j["unsaved"] = e.settings().unsavedKeys();
}

void writeAnalytics(Json& j, Engine& e) {
    Json events = Json::array();
    // The newest events only: a long soak would otherwise make every state line hundreds of
    // kilobytes. "analyticsSent" counts them all.
    const std::vector<AnalyticsService::Event>& all = e.analytics().events();
    const std::size_t first = all.size() > StateDump::kMaxAnalytics ? all.size() - StateDump::kMaxAnalytics : 0;
    for (std::size_t i = first; i < all.size(); ++i) {
        const AnalyticsService::Event& ev = all[i];
        Json params = Json::object();
        for (const AnalyticsService::Param& p : ev.params) {
            if (const int* i = std::get_if<int>(&p.second))
                params[p.first] = *i;
            else
                params[p.first] = std::get<std::string>(p.second);
        }
        events.push_back(Json{{"event", ev.name}, {"params", std::move(params)}});
    }
    j["analytics"] = std::move(events);
    j["analyticsSent"] = e.analytics().sentCount();
}

void writeLog(Json& j, Engine& e) {
    j["log"] = e.log().lines();
}

void writeUrls(Json& j, Engine& e) {
    j["urls"] = e.app().openedUrls();
}

// Read without settling a lost focus, so that a dump never changes where the focus goes next.
void writeFocus(Json& j, Engine& e) {
    const Focus& f = e.ui().focus();
    const GameObject* obj = f.peek();
    j["focus"] = Json{{"name", obj ? Json(obj->name()) : Json(nullptr)}, {"visible", f.visible()}};
}

}  // namespace

std::string StateDump::line(Engine& engine) {
    Json j = Json::object();
    const StateView view = StateView::read(engine);
    writeClock(j, engine);
    writeRun(j, view);
    writeSaved(j, engine);
    writeWindows(j, view);
    writeUi(j, view);
    writeAnalytics(j, engine);
    writeLog(j, engine);
    writeUrls(j, engine);
    writeFocus(j, engine);
    // Replace rather than throw on bytes that are not UTF-8 (a log line may quote anything).
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace lh
