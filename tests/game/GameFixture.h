// The real game scene built headless, stepped in frames of 1/60 s, with a few hands for what a
// player does: press a key, press a button, answer the top window.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ScriptPlayer.h"
#include "content/GameScene.h"
#include "game/CanvasManager.h"
#include "game/GameManager.h"
#include "game/InfoWindow.h"
#include "platform/Audio.h"
#include "platform/DateTime.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"
#include "progress/PlayerSettings.h"
#include "run/RoadGenerator.h"
#include "run/WallController.h"
#include "run/WallGenerator.h"

namespace lh {

class GameFixture : public testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    // Saved values present before the game starts (a returning player).
    std::vector<std::pair<std::string, int>> presetInts;
    std::vector<std::pair<std::string, std::string>> presetStrings;

    // The wall clock the game starts at (local time).
    static DateTime startTime() { return *DateTime::fromParts(2026, 6, 1, 12, 0, 0, 0, DateTime::Kind::Local); }

    void SetUp() override { m_engine = std::make_unique<Engine>(); }

    // A returning player past every lesson, so that no lesson stops the road.
    void presetLessonsDone() {
        presetInts = {{"Tutorial.MovementIsComplete", 1},
                      {"Tutorial.CrossroadIsComplete", 1},
                      {"Tutorial.CyberboxIsComplete", 1},
                      {"Tutorial.BuyTutorialIsComplete", 1},
                      {"Tutorial.ShootTutorialIsComplete", 1}};
    }

    // Takes the road's obstacle sets and loose shield icon away and lets no new ones come, so
    // that a test can put exactly what it needs in front of the dog.
    void clearRoad() {
        WallGenerator* wg = WallGenerator::instance();
        wg->createWalls = false;
        for (auto& w : wg->walls)
            if (GameObject* o = w.get()) o->setActive(false);
        wg->walls.clear();
        RoadGenerator* road = RoadGenerator::instance();
        road->shieldIconPrefab = nullptr;
        if (GameObject* icon = road->shieldIconObject.get()) icon->setActive(false);
    }

    // A copy of the content's obstacle `name` (a pooled set's child) at `x` across the road and
    // `z` along it, in a set of its own that travels with the road as the generator's sets do.
    // Null when the content has no such obstacle.
    GameObject* placeObstacle(const std::string& name, float x, float z) {
        std::vector<WallController*> all;
        engine().scene().findAllOfType<WallController>(all, true);
        WallController* model = nullptr;
        for (WallController* w : all)
            if (w->gameObject().name() == name) model = w;
        if (!model) return nullptr;
        WallGenerator* wg = WallGenerator::instance();
        GameObject* set = engine().scene().createObject("ProbeSet");
        set->transform().setParent(&wg->transform(), true);
        set->transform().setPosition(Vec3(0, 0, z));
        GameObject* o = engine().scene().createObject(name, set);
        o->setTag(model->gameObject().tag());
        o->transform().setLocalScale(model->transform().localScale());
        o->transform().setPosition(Vec3(x, model->transform().position().y, z));
        o->addComponent<BoxCollider>()->size = model->gameObject().getComponent<BoxCollider>()->size;
        auto* wc = o->addComponent<WallController>();
        wc->type = model->type;
        wc->wallDestroyPrefab = model->wallDestroyPrefab;
        wc->rockParticlesPrefab = model->rockParticlesPrefab;
        wg->walls.emplace_back(set);
        return o;
    }

    // Keeps the save in `dir` (a file, as the game keeps it) instead of in memory, so that a
    // relaunch() finds it again. Call before startGame().
    void keepSaveIn(const std::string& dir) { m_saveDir = dir; }
    // The player quits and starts the game again on the same save: a new engine and scene.
    void relaunch() {
        m_engine.reset();
        m_engine = std::make_unique<Engine>();
        presetInts.clear();
        presetStrings.clear();
        startGame();
    }

    // Builds the scene and runs its first frame (start-up).
    void startGame() {
        if (!m_saveDir.empty()) {
            std::string message;
            auto store = SettingsStore::open(m_saveDir, message);
            ASSERT_TRUE(store) << message;
            m_engine->setSettingsStore(std::move(store));
        }
        m_engine->clock().pin(startTime());
        for (auto& [key, value] : presetInts) m_engine->settings().setInt(key, value);
        for (auto& [key, value] : presetStrings) m_engine->settings().setString(key, value);
        std::string error;
        ASSERT_TRUE(buildGameScene(*m_engine, "", error)) << error;
        step();
    }

    Engine& engine() { return *m_engine; }
    GameManager& gm() { return *GameManager::instance(); }
    CanvasManager& cm() { return *CanvasManager::instance(); }
    PlayerSettings& saved() { return *PlayerSettings::instance(); }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            m_engine->tick(kFrame);
            m_engine->audio().advance(kFrame);  // as the headless session keeps the audio clock
            m_engine->clock().advanceSeconds(kFrame);
        }
    }
    void stepSeconds(float s) { step(static_cast<int>(s * 60.0f + 0.5f)); }

    Vec2 centre() { return Vec2(engine().screenWidth() * 0.5f, engine().screenHeight() * 0.5f); }
    // A finger stroke from the screen's centre, 120 pixels over four frames, as a script's
    // `swipe` makes it.
    void swipe(Vec2 direction) {
        Input& in = engine().input();
        const Vec2 c = centre();
        in.pointerDown(c);
        step();
        for (int i = 1; i <= 4; ++i) {
            in.pointerMove(c + direction * (30.0f * static_cast<float>(i)));
            step();
        }
        in.pointerUp(c + direction * 120.0f);
        step();
    }
    void swipeRight() { swipe(Vec2(1, 0)); }
    void swipeLeft() { swipe(Vec2(-1, 0)); }
    void swipeUp() { swipe(Vec2(0, 1)); }
    void swipeDown() { swipe(Vec2(0, -1)); }
    // A tap at the screen's centre: on the road in a run.
    void tap() {
        Input& in = engine().input();
        in.pointerDown(centre());
        step();
        in.pointerUp(centre());
        step();
    }

    void pressKey(const char* name) {
        m_engine->input().keyEvent(name, true);
        step();
        m_engine->input().keyEvent(name, false);
        step();
    }

    // Presses a named button as a finger would (it must be active and interactable).
    bool press(const std::string& name) {
        for (GameObject* o : m_engine->scene().objects())
            if (o && o->activeInHierarchy() && o->name() == name)
                if (Button* b = o->getComponent<Button>()) {
                    const bool ran = b->click();
                    step();
                    return ran;
                }
        return false;
    }

    // A finger's tap through the pointer: down in one frame, up in the next, at a point of the
    // screen (pixels, y up), so that whatever lies there in those frames answers it.
    void tapAt(Vec2 screen) {
        m_engine->input().pointerDown(screen);
        step();
        m_engine->input().pointerUp(screen);
        step();
    }
    // Where an active element's rectangle is centred on the screen, if it is shown.
    std::optional<Vec2> placeOf(const std::string& name) {
        GameObject* o = m_engine->ui().findElement(name);
        return o ? m_engine->ui().elementScreenCentre(*o) : std::nullopt;
    }
    // A tap on the centre of a shown element; false when nothing shown has that name.
    bool tap(const std::string& name) {
        const std::optional<Vec2> at = placeOf(name);
        if (!at) return false;
        tapAt(*at);
        return true;
    }
    // A tap where the thing called `name` shows, as `click` of an input script finds it: a
    // control of the interface, or an object of the scene seen by the camera. False when
    // nothing carries the name.
    bool click(const std::string& name) {
        const std::optional<Vec2> at = ScriptPlayer::clickPoint(*m_engine, name);
        if (!at) return false;
        tapAt(*at);
        return true;
    }

    std::vector<InfoWindow*> windows() {
        std::vector<InfoWindow*> out;
        for (GameObject* o : m_engine->scene().objects())
            if (o && o->activeInHierarchy() && !o->destroyRequested() && o->name() == "InfoWindow")
                if (InfoWindow* w = o->getComponent<InfoWindow>()) out.push_back(w);
        return out;
    }
    InfoWindow* topWindow() {
        auto all = windows();
        return all.empty() ? nullptr : all.back();
    }
    // Presses "RedButton", "GreenButton" or "OkButton" of the top window.
    bool answer(const char* buttonName) {
        InfoWindow* w = topWindow();
        if (!w) return false;
        GameObject* b = w->gameObject().findDescendant(buttonName);
        if (!b || !b->activeInHierarchy()) return false;
        const bool ran = b->getComponent<Button>()->click();
        step();
        return ran;
    }

    static bool shown(const GameObject* o) { return o && o->activeInHierarchy(); }
    static bool shown(const Component* c) { return c && c->gameObject().activeInHierarchy(); }

private:
    std::unique_ptr<Engine> m_engine;
    std::string m_saveDir;
};

}  // namespace lh
