// Where the interface renderer puts its own drawing: the F3 frame-time readout stands clear of
// every control of every screen the game shows, so switching it on covers no button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/UiRenderer.h"
#include "game/GameFixture.h"
#include "platform/Camera.h"
#include "platform/Physics.h"
#include "platform/Scene.h"
#include "progress/ScoreManager.h"

namespace lh {
namespace {

bool below(const GameObject* o, const GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

bool overlap(const Rect& a, const Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

class FrameTimesReadout : public GameFixture {
protected:
    // Every control shown now that lies under the readout: the buttons and sliders of the
    // screen canvases, and the store's tap targets in the world as the camera sees them.
    std::vector<std::string> controlsUnderTheReadout() {
        std::vector<std::string> under;
        const Rect area = UiRenderer::frameTimesArea();
        for (Canvas* c : engine().ui().screenCanvases()) collect(c->gameObject(), area, under);
        GameObject* set = engine().scene().find("UpgradeStoreSet");
        if (set && gm().state == GameManager::State::UpgradeStore) {
            std::vector<Collider*> volumes;
            for (GameObject* o : engine().scene().objects())
                if (o && o->activeInHierarchy() && below(o, set))
                    if (Collider* v = o->getComponent<Collider>(); v && v->isActiveAndEnabled())
                        volumes.push_back(v);
            for (Collider* v : volumes)
                if (overlap(onScreen(v->worldBounds()), area)) under.push_back(v->gameObject().name());
        }
        return under;
    }

    void expectClear(const char* screen) {
        SCOPED_TRACE(screen);
        for (const std::string& name : controlsUnderTheReadout())
            ADD_FAILURE() << name << " lies under the readout";
    }

private:
    static void collect(GameObject& o, const Rect& area, std::vector<std::string>& under) {
        if (!o.activeInHierarchy()) return;
        if (o.getComponent<Selectable>())
            if (RectTransform* rt = o.getComponent<RectTransform>(); rt && overlap(rt->worldRect(), area))
                under.push_back(o.name());
        for (GameObject* child : o.children()) collect(*child, area, under);
    }
    // A box in the world as the main camera draws it, in reference pixels of the layout.
    Rect onScreen(const Bounds& b) {
        Vec2 lo(1e9f), hi(-1e9f);
        for (int i = 0; i < 8; ++i) {
            const Vec3 corner((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y,
                              (i & 4) ? b.max.z : b.min.z);
            const Vec3 s = Camera::main()->worldToScreenPoint(corner);
            const Vec2 c = engine().ui().screenToCanvas(Vec2(s.x, s.y));
            lo = glm::min(lo, c);
            hi = glm::max(hi, c);
        }
        return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
};

TEST_F(FrameTimesReadout, StandsClearOfTheControlsOfEveryScreen) {
    // A new player's first run, with its lesson hints.
    startGame();
    expectClear("a new player's menu");
    ASSERT_TRUE(tap("playButton"));
    stepSeconds(4.0f);
    expectClear("a new player's run");

    // A returning player with devices, coins and diamonds.
    SetUp();
    presetLessonsDone();
    presetInts.push_back({"Settings.Coins", 5000});
    presetInts.push_back({"Settings.Diamonds", 500});
    startGame();
    expectClear("the main menu");
    pressKey("escape");
    expectClear("the quit window");
    ASSERT_TRUE(answer("RedButton"));
    stepSeconds(0.5f);
    ASSERT_TRUE(tap("settingsButton"));
    stepSeconds(1.0f);
    expectClear("the settings");
    ASSERT_TRUE(tap("creditsBtn"));
    expectClear("the credits");
    ASSERT_TRUE(tap("creditsBackBtn"));
    pressKey("escape");
    gm().gotoUpgradeStore();
    stepSeconds(1.0f);
    expectClear("the upgrade store");
    pressKey("escape");
    gm().gotoPetShop();
    stepSeconds(1.0f);
    expectClear("the pet shop");
    pressKey("escape");
    gm().gotoCyberBox();
    stepSeconds(1.5f);
    expectClear("the cyber box");
    gm().gotoMainMenu();
    stepSeconds(1.0f);

    ASSERT_TRUE(tap("playButton"));
    stepSeconds(2.0f);
    expectClear("a run");
    ASSERT_TRUE(tap("pauseBtn"));
    expectClear("the pause panel");
    ASSERT_TRUE(tap("pausePlayBtn"));
    ScoreManager::instance->setCurCoins(3);
    for (int i = 0; i < 60 * 60 && !shown(cm().scoreCanvasObject); ++i) step();
    ASSERT_TRUE(shown(cm().scoreCanvasObject));
    expectClear("the end-of-run panel");
    ASSERT_TRUE(tap("collectBtn"));
    stepSeconds(3.0f);
    expectClear("the end-of-run panel's way on");
}

}  // namespace
}  // namespace lh
