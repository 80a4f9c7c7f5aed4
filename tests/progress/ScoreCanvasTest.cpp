// The score panel and the coin flights in the real scene: collecting the run coins, the
// doubling and continue offers, the pickup's flight and the size of a shower.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "FaultVfs.h"
#include "game/GameFixture.h"
#include "platform/Ads.h"
#include "platform/Random.h"
#include "progress/MainCanvasController.h"
#include "progress/ScoreCanvasController.h"
#include "progress/ScoreManager.h"

namespace lh {
namespace {

class ScoreCanvasTest : public GameFixture {
protected:
    ScoreCanvasController& panel() { return *cm().scoreCanvas; }
    ScoreManager& score() { return *ScoreManager::instance; }

    // The panel as a crash leaves it, with `runCoins` collected on the road.
    void openPanel(int runCoins, bool continuedRun) {
        gm().state = GameManager::State::Play;
        score().setCurCoins(runCoins);
        gm().showScorePanel(continuedRun);
        step();
    }

    // Shower icons flying on the main canvas now.
    int showerIcons() {
        int n = 0;
        for (GameObject* c : cm().canvas->children())
            if (c->name() == "CoinIconFlying" && !c->destroyRequested()) ++n;
        return n;
    }

    void videoEnds(AdsService::Outcome o) { engine().ads().setNextOutcome(o); }
};

TEST_F(ScoreCanvasTest, CollectingMovesTheRunCoinsIntoTheWalletWithAShower) {
    presetInts = {{"Settings.Coins", 100}};
    startGame();
    openPanel(37, false);
    EXPECT_EQ(panel().coins->text(), "37");

    ASSERT_TRUE(press("collectBtn"));
    EXPECT_EQ(saved().coins(), 137) << "the wallet is saved at once";
    EXPECT_EQ(score().curCoins, 0);
    EXPECT_FALSE(shown(panel().collectButton)) << "one collection per panel";

    // Every icon starts within 0.5 s and flies for 1 s, so at 0.6 s the whole shower is up.
    stepSeconds(0.6f);
    const int icons = showerIcons();
    EXPECT_GE(icons, 20);
    EXPECT_LE(icons, 31);

    stepSeconds(3.0f);
    EXPECT_EQ(showerIcons(), 0) << "each icon removes itself on arrival";
    EXPECT_EQ(cm().coinsValue->text(), "137");
    EXPECT_EQ(cm().curCoinsValue->text(), "0");
    EXPECT_FALSE(shown(cm().curCoinsIcon));
    EXPECT_FALSE(shown(cm().curCoinsValue));
    EXPECT_TRUE(shown(cm().homeButton)) << "the way on appears once the coins are in";
    EXPECT_EQ(panel().prevValue, 37);
}

TEST_F(ScoreCanvasTest, AWalletAtTheTopOfItsRangeStaysThereAfterACollection) {
    presetInts = {{"Settings.Coins", 2147483647}};
    startGame();
    openPanel(25, false);
    ASSERT_TRUE(press("collectBtn"));
    stepSeconds(3.0f);
    EXPECT_EQ(saved().coins(), 2147483647);
    EXPECT_EQ(cm().coinsValue->text(), "2147483647");
}

// A disk that fills during play: the collected coins still show and count, the player is told
// once that they are not saved (and why), and they reach the save when the disk has room again.
TEST_F(ScoreCanvasTest, CollectingOnAFullDiskShowsTheCoinsSaysSoOnceAndSavesThemLater) {
    char tmpl[] = "/tmp/lh-fulldisk-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    test::FaultVfs::install();
    std::string message;
    engine().setSettingsStore(SettingsStore::open(dir, message));
    presetInts = {{"Settings.Coins", 100}};
    startGame();
    openPanel(37, false);

    test::FaultVfs::full = true;
    ASSERT_TRUE(press("collectBtn"));
    stepSeconds(3.0f);
    EXPECT_EQ(saved().coins(), 137);
    EXPECT_EQ(cm().coinsValue->text(), "137");
    ASSERT_EQ(windows().size(), 1u) << "one window for the problem, however many writes fail";
    InfoWindow* w = topWindow();
    EXPECT_EQ(w->titleText->text(), PlayerSettings::kNotSavedTitle);
    EXPECT_NE(w->bodyText->text().find("the disk is full"), std::string::npos) << w->bodyText->text();
    bool logged = false;
    for (const std::string& line : engine().log().lines()) logged |= line.find("Cannot save: the disk is full") == 0;
    EXPECT_TRUE(logged);
    EXPECT_TRUE(answer("OkButton"));

    test::FaultVfs::full = false;
    stepSeconds(2.5f);  // the next retry
    EXPECT_FALSE(engine().settings().hasUnsavedChanges());
    EXPECT_EQ(engine().log().lines().back(), "Progress saved again");
    auto reread = SettingsStore::open(dir, message);
    EXPECT_EQ(reread->getInt("Settings.Coins"), 137);
    test::FaultVfs::remove();
    std::filesystem::remove_all(dir);
}

TEST_F(ScoreCanvasTest, CollectingNothingStillShowersAndThenHidesTheRunCounter) {
    startGame();
    openPanel(0, false);
    const int before = saved().coins();
    ASSERT_TRUE(press("collectBtn"));
    stepSeconds(0.25f);
    EXPECT_TRUE(shown(cm().curCoinsIcon)) << "hidden only 0.5 s after the count ends";
    stepSeconds(0.35f);
    EXPECT_GE(showerIcons(), 20);
    stepSeconds(0.5f);
    EXPECT_FALSE(shown(cm().curCoinsIcon));
    EXPECT_FALSE(shown(cm().curCoinsValue));
    EXPECT_EQ(saved().coins(), before);
}

struct DoublingCase {
    AdsService::Outcome outcome;
    int wallet;
    bool buttonStays;
};

class DoublingTest : public ScoreCanvasTest, public testing::WithParamInterface<DoublingCase> {};

TEST_P(DoublingTest, PaysTheCollectedAmountOnceMoreOnlyForAWatchedVideo) {
    const DoublingCase& c = GetParam();
    presetInts = {{"Settings.Coins", 100}};
    startGame();
    openPanel(37, true);
    ASSERT_TRUE(shown(panel().rewardedButton)) << "a continued run's crash offers to double";
    ASSERT_FALSE(shown(panel().rewardedButtonToContinue));
    ASSERT_TRUE(press("collectBtn"));
    stepSeconds(3.0f);
    ASSERT_EQ(saved().coins(), 137);

    videoEnds(c.outcome);
    ASSERT_TRUE(press("rewardedBtn"));
    stepSeconds(4.0f);
    EXPECT_EQ(saved().coins(), c.wallet);
    EXPECT_EQ(shown(panel().rewardedButton), c.buttonStays);
    EXPECT_EQ(score().curCoins, 0);
}

INSTANTIATE_TEST_SUITE_P(Videos, DoublingTest,
                         testing::Values(DoublingCase{AdsService::Outcome::Finished, 174, false},
                                         DoublingCase{AdsService::Outcome::Skipped, 137, true},
                                         DoublingCase{AdsService::Outcome::Unavailable, 137, true}));

TEST_F(ScoreCanvasTest, DoublingBeforeCollectingIsClosed) {
    presetInts = {{"Settings.Coins", 100}};
    startGame();
    // An earlier panel collected 50: that amount must not be paid again for this run.
    openPanel(50, true);
    ASSERT_TRUE(press("collectBtn"));
    stepSeconds(3.0f);
    score().setCurCoins(0);
    panel().gameObject().setActive(false);
    openPanel(5, true);

    videoEnds(AdsService::Outcome::Finished);
    EXPECT_FALSE(press("rewardedBtn")) << "the offer opens once there is an amount to double";
    panel().showRewarded();
    stepSeconds(4.0f);
    EXPECT_EQ(saved().coins(), 150);
    EXPECT_FALSE(engine().ads().isShowing());
}

TEST_F(ScoreCanvasTest, ContinueOnlyWhileTheHomeButtonShows) {
    startGame();
    openPanel(3, false);
    ASSERT_TRUE(shown(panel().rewardedButtonToContinue));
    ASSERT_FALSE(shown(panel().rewardedButton));
    videoEnds(AdsService::Outcome::Finished);

    EXPECT_FALSE(press("rewardedBtnToContinue")) << "the offer is closed before the coins are in";
    panel().showRewardedToContinue();
    stepSeconds(2.0f);
    EXPECT_TRUE(shown(cm().scoreCanvasObject));
    EXPECT_FALSE(gm().isContinueRun);

    ASSERT_TRUE(press("collectBtn"));
    stepSeconds(3.0f);
    ASSERT_TRUE(shown(cm().homeButton));
    ASSERT_TRUE(press("rewardedBtnToContinue"));
    stepSeconds(2.0f);
    EXPECT_FALSE(shown(cm().scoreCanvasObject));
    EXPECT_TRUE(gm().isContinueRun);
}

class LeavingThePanel : public ScoreCanvasTest, public testing::WithParamInterface<const char*> {};

TEST_P(LeavingThePanel, WhileItsCoinsFlyLeavesNoIconBehind) {
    // A few coins count in quickly, so the way on shows while their shower is still in the air;
    // a player who then continues the run by a video, or goes home, takes the panel away from
    // under the flying icons. Icons that can no longer land must not stay in the scene for ever.
    auto icons = [&] {
        int n = 0;
        for (GameObject* o : engine().scene().objects())
            if (o && o->name() == "CoinIconFlying" && !o->destroyRequested()) ++n;
        return n;
    };
    startGame();
    openPanel(3, false);
    videoEnds(AdsService::Outcome::Finished);
    ASSERT_TRUE(press("collectBtn"));
    for (int i = 0; i < 120 && !shown(cm().homeButton); ++i) step();
    step(2);  // a player sees the buttons come up
    ASSERT_GT(icons(), 0) << "the shower is still flying when the way on shows";
    ASSERT_TRUE(press(GetParam()));
    stepSeconds(3.0f);
    EXPECT_EQ(icons(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingThePanel, testing::Values("rewardedBtnToContinue", "homeBtn"));

TEST_F(ScoreCanvasTest, APickupFliesOneGrowingIconToTheRunCounter) {
    startGame();
    auto* main = cm().canvas->getComponent<MainCanvasController>();
    ASSERT_NE(main, nullptr);
    main->collectCoinFromWorld();
    ASSERT_EQ(showerIcons(), 1);
    GameObject* icon = nullptr;
    for (GameObject* c : cm().canvas->children())
        if (c->name() == "CoinIconFlying") icon = c;
    ASSERT_NE(icon, nullptr);
    EXPECT_FLOAT_EQ(icon->transform().localScale().x, 0);
    const Vec3 start = icon->transform().position();
    EXPECT_NEAR(start.x, main->anchorWorldCoin->position().x, 0.01f);

    stepSeconds(0.25f);
    EXPECT_GT(icon->transform().localScale().x, 0.1f);
    EXPECT_LT(icon->transform().localScale().x, 1.0f);
    stepSeconds(0.3f);
    EXPECT_EQ(showerIcons(), 0) << "gone once it reaches the counter";
}

TEST(ShowerSize, TwentyAlwaysThenTaperingOffToThirtyOne) {
    Random rnd(7);
    int exactlyTwenty = 0;
    int most = 0;
    constexpr int kShowers = 3000;
    for (int i = 0; i < kShowers; ++i) {
        float latest = 0;
        const int n = MainCanvasController::scheduleShower(rnd, [&](float d) {
            EXPECT_GE(d, 0.0f);
            EXPECT_LE(d, 0.5f);
            latest = d > latest ? d : latest;
        });
        ASSERT_GE(n, 20);
        ASSERT_LE(n, 31);
        exactlyTwenty += n == 20;
        most = n > most ? n : most;
    }
    // After twenty icons one more follows with probability 11/12.
    EXPECT_NEAR(exactlyTwenty / static_cast<double>(kShowers), 1.0 / 12.0, 0.025);
    EXPECT_GE(most, 29);
}

}  // namespace
}  // namespace lh
