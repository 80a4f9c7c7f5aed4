// The info window as players meet it: the quit question on Escape, its animations, its button
// layouts and reward line, and its self-destruction after closing.
#include <cmath>

#include "GameFixture.h"
#include "platform/App.h"
#include "platform/Resources.h"
#include "tutorial/TutorialManager.h"

namespace lh {
namespace {

// Starts the game in SetUp, so each test here begins with the scene running. Windows are opened by
// pressKey("escape") or built with newInfoWindow and show; the tests then read the widgets
// straight from the InfoWindow and answer it by button name. A test that must preset saved values
// cannot use this fixture, because the game is already up when its body runs.
class InfoWindowFlow : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        startGame();
    }
    static float alphaOf(const Text* t) { return t->color().a; }
};

TEST_F(InfoWindowFlow, EscapeInTheMainMenuAsksBeforeQuitting) {
    ASSERT_EQ(gm().state, GameManager::State::MainMenu);
    pressKey("escape");
    ASSERT_EQ(windows().size(), 1u);
    InfoWindow* w = topWindow();
    EXPECT_EQ(w->titleText->text(), "QUIT");
    EXPECT_EQ(w->bodyText->text(), "Are you sure you want to quit?");
    EXPECT_EQ(w->bodyText->fontSize, 56);
    EXPECT_EQ(w->greenButtonText->text(), "YES");
    EXPECT_EQ(w->redButtonText->text(), "NO");
    // Stops the test here if there is no sprite, since the next two lines dereference it.
    ASSERT_TRUE(w->picture->sprite);
    EXPECT_EQ(w->picture->sprite->sheet, "Images/icons");
    EXPECT_EQ(w->picture->sprite->index, 2);
    EXPECT_FALSE(shown(w->coinIcon));
    EXPECT_FALSE(shown(w->coinValueText));
    EXPECT_FALSE(shown(w->okButtonImage));
    EXPECT_TRUE(shown(w->redButtonImage));
    EXPECT_TRUE(shown(w->greenButtonImage));
    // The question lies over the menu and is not a game state of its own.
    EXPECT_EQ(gm().state, GameManager::State::MainMenu);
}

TEST_F(InfoWindowFlow, TwoEscapesOpenTwoWindowsAndNoClosesOnlyTheTopOne) {
    pressKey("escape");
    pressKey("escape");
    ASSERT_EQ(windows().size(), 2u);
    // Kept just to compare addresses: if NO had closed the lower window, the object left over
    // would be the other one.
    GameObject* first = &windows()[0]->gameObject();
    ASSERT_TRUE(answer("RedButton"));
    // Long enough for the closed window to go: the closing test below finds one gone 0.25 s after
    // closeWindow.
    stepSeconds(0.3f);
    ASSERT_EQ(windows().size(), 1u);
    EXPECT_EQ(&windows()[0]->gameObject(), first);
    EXPECT_FALSE(engine().app().quitRequested());
    ASSERT_TRUE(answer("GreenButton"));
    EXPECT_TRUE(engine().app().quitRequested());
}

TEST_F(InfoWindowFlow, OpensFromHalfSizeAndClearAndClosesByGrowingAndFadingThenIsGone) {
    pressKey("escape");
    InfoWindow* w = topWindow();
    ASSERT_NE(w, nullptr);
    // One frame in: still small and nearly clear.
    EXPECT_LT(w->panel->transform().localScale().x, 0.7f);
    EXPECT_LT(alphaOf(w->titleText), 0.3f);
    stepSeconds(0.25f);
    EXPECT_FLOAT_EQ(w->panel->transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(alphaOf(w->titleText), 1.0f);
    EXPECT_FLOAT_EQ(alphaOf(w->bodyText), 1.0f);
    EXPECT_FLOAT_EQ(w->panelImage->color().a, 1.0f);

    // Closing destroys the object and leaves w dangling, so the handle is taken first; it turns
    // false once the object is gone.
    Weak<GameObject> obj(&w->gameObject());
    w->closeWindow();
    // Three frames are 0.05 s, part way through the closing: the panel is already above full size
    // and the text below full alpha, but the object still exists and w can be read.
    step(3);
    ASSERT_TRUE(obj);
    EXPECT_GT(w->panel->transform().localScale().x, 1.0f);
    EXPECT_LT(alphaOf(w->titleText), 1.0f);
    stepSeconds(0.2f);
    EXPECT_FALSE(obj) << "a closed window destroys itself";
}

TEST_F(InfoWindowFlow, OneButtonWindowWithCoinRewardShowsOnlyOkAndThePlusLine) {
    InfoWindow* w = GameManager::newInfoWindow();
    ASSERT_NE(w, nullptr);
    // Read before show, which is where a size from the info could replace it.
    const int templateSize = w->bodyText->fontSize;
    InfoWindowStruct info;
    info.title = "GOOD BOY";
    info.text = "two\nlines";
    info.okButtonCaption = "OK";
    info.type = InfoWindowStruct::Type::OneButton;
    info.rewardedValue = 500;
    info.rewardedType = InfoWindowStruct::RewardedType::Coins;
    int presses = 0;
    // The two callbacks add different amounts, so the sum tells which ran: 1 is the red one once,
    // 100 the green one, 101 both. The OK button of a one-button window runs the red one.
    info.redCallback = [&presses] { ++presses; };
    info.greenCallback = [&presses] { presses += 100; };
    w->show(info);
    step();
    EXPECT_EQ(w->bodyText->fontSize, templateSize) << "size 0 keeps the template's";
    EXPECT_EQ(w->coinValueText->text(), "+500");
    EXPECT_TRUE(shown(w->coinIcon));
    EXPECT_TRUE(shown(w->okButtonImage));
    EXPECT_FALSE(shown(w->redButtonImage));
    EXPECT_FALSE(shown(w->greenButtonImage));
    EXPECT_EQ(w->okButtonText->text(), "OK");
    ASSERT_TRUE(answer("OkButton"));
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(windows().size(), 1u) << "a press never closes the window by itself";
}

// Guards the numbering that picture choices rest on: the quit question expects index 2 of this
// same sheet, so a reordered sheet would show another picture.
TEST_F(InfoWindowFlow, TheIconSheetHoldsSixPicturesInWindowOrder) {
    auto icons = engine().resources().loadAll("Images/icons");
    ASSERT_EQ(icons.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(icons[i]->index, i);
}

// A quick double tap on an answer: the second tap lands while the window shrinks away.
class DoubleTap : public GameFixture {
protected:
    // An ASSERT that fails in here leaves this helper but not the test that called it, so the
    // caller's own checks still run.
    void doubleTap(const char* button) {
        stepSeconds(0.5f);  // the window is fully open
        // Looked up once, so both taps land on the same spot even though the closing window
        // changes size.
        const std::optional<Vec2> at = placeOf(button);
        ASSERT_TRUE(at);
        tapAt(*at);
        // The window must still exist and be closing, or the second tap would fall on nothing and
        // prove nothing. The null check comes first because topWindow may have no window to give.
        ASSERT_TRUE(topWindow() && topWindow()->closing());
        tapAt(*at);
        stepSeconds(0.5f);
        EXPECT_TRUE(windows().empty());
    }
};

TEST_F(DoubleTap, LaterOnTheRatePromptCountsOnce) {
    // Filled before startGame, so that the start finds these values and opens the prompt by
    // itself. The review count of 1 becomes 2 with one LATER; a second counted tap would make it
    // 3.
    presetInts = {
        {"Settings.ReviewCount", 1}, {"Settings.StartAppCount", 4}, {"Tutorial.BuyTutorialIsComplete", 1}};
    startGame();
    stepSeconds(0.2f);
    ASSERT_EQ(windows().size(), 1u);
    ASSERT_EQ(topWindow()->redButtonText->text(), "LATER");
    doubleTap("RedButton");
    EXPECT_EQ(saved().reviewCount(), 2) << "the next start asks again, with DON'T SHOW AGAIN";
}

TEST_F(DoubleTap, AClaimedAchievementPaysOnce) {
    startGame();
    InfoWindowStruct a;
    a.title = "GOOD BOY";
    a.type = InfoWindowStruct::Type::TwoButtons;
    a.redButtonCaption = "CLAIM";
    a.greenButtonCaption = "WATCH AD\nX2";
    // The sum tells the outcomes apart: 500 is one claim, 1000 a claim paid twice or the advert
    // answer. The callbacks hold a reference to it, so it has to outlive the window, which
    // doubleTap sees closed before it returns.
    int paid = 0;
    a.redCallback = [&paid] { paid += 500; };
    a.greenCallback = [&paid] { paid += 1000; };
    TutorialManager::instance()->achievements.push_back(a);
    gm().showAchievements();
    doubleTap("RedButton");
    EXPECT_EQ(paid, 500);
}

}  // namespace
}  // namespace lh
