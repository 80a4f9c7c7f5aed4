// The lessons of the menus, clicked as a player clicks: the buy lesson's locks from the store
// button through the next-device arrow to the buy button, and a player who leaves the store in
// the middle of it (back, Escape) and comes back to finish it.
#include <gtest/gtest.h>

#include <string>

#include "devices/CustomDog.h"
#include "platform/Physics.h"
#include "tutorial/LessonFixture.h"

namespace lh {
namespace {

using State = GameManager::State;
using Device = PlayerSettings::Device;

// Puts the player just before the buy lesson and reads which store controls react at each point of
// it. The lesson goes from the store button to the next-device hint, which comes a moment after
// the store opens, then to the buy hint and the purchase. The tests walk that path, leave it at
// different points or run ahead of it, and check the locks after each move.
class MenuLessons : public LessonFixture {
protected:
    // A player who has opened the first cyber box: the buy lesson is next.
    void presetBuyLessonNext() {
        // The buy flag is left out, which makes that lesson the next one due. The 1500 coins are
        // well above the 150 the purchase costs.
        presetInts = {{"Tutorial.MovementIsComplete", 1},
                      {"Tutorial.CrossroadIsComplete", 1},
                      {"Tutorial.CyberboxIsComplete", 1},
                      {"Settings.Coins", 1500},
                      {"Settings.Pliers", 1},
                      {"Settings.Screwdriver", 1},
                      {"Settings.Wrench", 1}};
    }
    // A control counts as answering when it has an enabled collider, whether or not it is drawn. A
    // missing control or one without a collider counts as switched off.
    static bool answers(const GameObject* control) {
        const Collider* c = control ? control->getComponent<Collider>() : nullptr;
        return c && c->enabled();
    }
    // Which of the store's controls answer: previous, next, back, head, legs.
    std::string storeControls() {
        // One digit for each control in the order of the list: "01000" means that only the next
        // arrow answers, "00000" that all five are locked.
        std::string out;
        for (const GameObject* c : {cm().prevDeviceArrow, cm().nextDeviceArrow, cm().upgradeStoreBackButton,
                                    cm().upgradeStoreHeadButton, cm().upgradeStoreLegButton})
            out += answers(c) ? '1' : '0';
        return out;
    }
    // Presses a point on the screen instead of a named control. click() finds no switched-off
    // control, so this is how a test touches the place where one was. Press and release fall in
    // separate frames.
    void pressAt(Vec2 at) {
        engine().input().pointerDown(at);
        step();
        engine().input().pointerUp(at);
        step();
    }
    bool playLocked() { return !cm().playButton->interactable(); }
    int helmetShown() { return gm().customDog()->currentDeviceIndex(Device::Helmet); }
    void enterStore() {
        ASSERT_TRUE(click("upgradeStoreButton"));
        ASSERT_EQ(gm().state, State::UpgradeStore);
        EXPECT_EQ(hint(), "");
    }
    void finishInTheStore() {
        ASSERT_TRUE(waitForHint("nextDeviceClick", 2));
        ASSERT_TRUE(click("arrowRight"));
        ASSERT_EQ(hint(), "buyDeviceClick");
        ASSERT_TRUE(click("buyBtn"));
    }
};

TEST_F(MenuLessons, TheBuyLessonLeadsFromTheStoreButtonToAPurchaseAndLocksEverythingElse) {
    presetBuyLessonNext();
    startGame();
    EXPECT_EQ(hint(), "upgradeStoreClick");
    EXPECT_TRUE(lessons().isBuyTutorial);
    EXPECT_TRUE(playLocked());
    EXPECT_FALSE(shown(cm().settingsButton));
    // The click itself succeeds, since the button is on the screen; it is the unchanged state
    // below that shows the lock.
    ASSERT_TRUE(click("playButton"));
    EXPECT_EQ(gm().state, State::MainMenu) << "the play button waits for the purchase";

    enterStore();
    EXPECT_EQ(storeControls(), "11111") << "until the hint comes every control answers";
    stepSeconds(0.7f);  // the camera settles on the workshop
    // Both points are taken after the camera has settled and before the hint locks the controls.
    // Earlier they would be off target, and later the controls could not be found by name.
    const auto left = ScriptPlayer::clickPoint(engine(), "arrowLeft");
    const auto back = ScriptPlayer::clickPoint(engine(), "backBtn");
    ASSERT_TRUE(left && back);
    ASSERT_TRUE(waitForHint("nextDeviceClick", 1.2f));
    EXPECT_EQ(storeControls(), "01000");
    EXPECT_FALSE(click("arrowLeft")) << "a switched-off control is not there to click";
    pressAt(*left);
    pressAt(*back);
    EXPECT_EQ(gm().state, State::UpgradeStore);
    // -1 means that no helmet is shown yet; the first page forward makes it 0, the helmet that is
    // then bought.
    EXPECT_EQ(helmetShown(), -1) << "the locked arrow did not page";

    ASSERT_TRUE(click("arrowRight"));
    EXPECT_EQ(helmetShown(), 0);
    EXPECT_EQ(hint(), "buyDeviceClick");
    EXPECT_EQ(storeControls(), "00000") << "only the buy button answers";
    ASSERT_TRUE(click("buyBtn"));
    EXPECT_EQ(hint(), "");
    EXPECT_TRUE(saved().buyTutorialIsComplete());
    EXPECT_FALSE(lessons().isBuyTutorial);
    EXPECT_EQ(wallet(), 1500 - 150);
    EXPECT_TRUE(saved().hasDevice("Bulldog", Device::Helmet, 0));
    EXPECT_EQ(storeControls(), "11111");
    EXPECT_FALSE(playLocked());
    EXPECT_TRUE(lessons().achievements.empty()) << "the lesson's own purchase earns nothing";

    ASSERT_TRUE(click("backBtn"));
    EXPECT_EQ(gm().state, State::MainMenu);
    step();  // the menu's controls come back on the next frame
    EXPECT_TRUE(shown(cm().settingsButton));
    EXPECT_EQ(hint(), "");
    ASSERT_TRUE(play());
}

TEST_F(MenuLessons, LeavingTheStoreInTheMiddleOfTheBuyLessonLeavesAWayToFinishIt) {
    struct Case {
        const char* what;
        int pagesBefore;      // -1: leave before the hint comes
        const char* leaveBy;  // "back" or "escape"
    };
    // The second number says how far the player gets: -1 leaves at once, 0 waits for the
    // next-device hint, 1 also pages to the buy hint. Together the rows leave the store in each
    // phase of the lesson before the purchase.
    const Case cases[] = {{"back before the hint", -1, "back"},
                          {"escape at the next-device hint", 0, "escape"},
                          {"escape at the buy hint", 1, "escape"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        presetBuyLessonNext();
        startGame();
        enterStore();
        if (c.pagesBefore >= 0) {
            ASSERT_TRUE(waitForHint("nextDeviceClick", 1.2f));
        }
        if (c.pagesBefore >= 1) {
            ASSERT_TRUE(click("arrowRight"));
        }
        if (std::string(c.leaveBy) == "back") {
            ASSERT_TRUE(click("backBtn"));
        } else {
            pressKey("escape");
        }
        ASSERT_EQ(gm().state, State::MainMenu);
        step();
        EXPECT_EQ(hint(), "upgradeStoreClick") << "the lesson starts again from the menu";
        // The locks must be lifted on leaving. After the buy hint the controls stood at "00000",
        // and the back button would stay dead on the next visit.
        EXPECT_EQ(storeControls(), "11111");
        EXPECT_TRUE(playLocked());
        // Longer than the 1.2 seconds within which the hint comes in the store, so a hint still
        // pending from the visit would have shown up by now.
        stepSeconds(1.5f);
        EXPECT_EQ(hint(), "upgradeStoreClick") << "the store's late hint opens nothing in the menu";

        // The second visit runs the whole lesson through, which proves that the broken-off one
        // left neither a lock nor a half-open step in the way.
        enterStore();
        finishInTheStore();
        EXPECT_TRUE(saved().buyTutorialIsComplete());
        EXPECT_FALSE(playLocked());
        EXPECT_EQ(hint(), "");
    }
}

TEST_F(MenuLessons, PagingOnBeforeTheHintComesSkipsTheHint) {
    presetBuyLessonNext();
    startGame();
    enterStore();
    // The arrow answers before its hint appears, and using it counts as that step, so the lesson
    // moves straight to the buy hint.
    ASSERT_TRUE(click("arrowRight"));  // quicker than the hint
    EXPECT_EQ(hint(), "buyDeviceClick");
    stepSeconds(1.5f);
    EXPECT_EQ(hint(), "buyDeviceClick") << "the next-device hint does not come back over it";
    // A late next-device hint would also have switched the next arrow back on and given "01000".
    EXPECT_EQ(storeControls(), "00000");
    ASSERT_TRUE(click("buyBtn"));
    EXPECT_TRUE(saved().buyTutorialIsComplete());
}

}  // namespace
}  // namespace lh
