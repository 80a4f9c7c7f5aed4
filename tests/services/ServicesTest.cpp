// The game's services: sound segments and music fades, the rewarded-video gateway with its
// error window, the nine analytics events and the review flow with its store-page fallbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content/AudioContent.h"
#include "game/CanvasManager.h"
#include "game/GameManager.h"
#include "game/InfoWindow.h"
#include "run/RoadGenerator.h"
#include "platform/Analytics.h"
#include "platform/App.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Resources.h"
#include "platform/Review.h"
#include "platform/Scene.h"
#include "platform/Template.h"
#include "progress/PlayerSettings.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "services/AudioManager.h"
#include "services/ReviewManager.h"

namespace lh {
namespace {

// Gives each test its own engine and a Managers object that holds the player settings. Services
// are added later, by the derived fixtures or the tests, so that a test can first change what a
// service reads when it starts.
struct ServicesTest : ::testing::Test {
    Engine eng;
    PlayerSettings* ps = nullptr;
    GameObject* managers = nullptr;
    void SetUp() override {
        managers = eng.scene().createObject("Managers");
        ps = managers->addComponent<PlayerSettings>();
    }
    // Drives the engine by hand: at the default step, 100 frames are one second of game time.
    // Routines and delayed answers advance only through these ticks.
    void frames(int n, float dt = 0.01f) {
        for (int i = 0; i < n; ++i) eng.tick(dt);
    }
};

// ---- Audio ----

struct AudioTest : ServicesTest {
    AudioManager* am = nullptr;
    void SetUp() override {
        ServicesTest::SetUp();
        GameObject* obj = eng.scene().createObject("Audio");
        am = obj->addComponent<AudioManager>();
        // Fills the manager with the game's own sources and clips, so the segment tests also check
        // that the content is long enough.
        buildAudioContent(eng.scene(), *obj, *am);
    }
};

TEST_F(AudioTest, EffectsPlayTheirSegmentWhileSoundIsOn) {
    struct Case {
        void (*play)(AudioManager&);
        // Each row pairs a call with a pointer to the source it should use, so every effect goes
        // through the same checks. from and to are positions in the clip, in seconds.
        AudioSource* AudioManager::*source;
        float from, to;
    };
    const Case cases[] = {
        {[](AudioManager& m) { m.run(); }, &AudioManager::runSound, 0.1f, 0.4f},
        {[](AudioManager& m) { m.jump(); }, &AudioManager::jumpSound, 0.1f, 1.0f},
        {[](AudioManager& m) { m.laser(); }, &AudioManager::laserSound, 0.2f, 1.0f},
        {[](AudioManager& m) { m.woodDestroy(); }, &AudioManager::woodDestroySound, 0.2f, 1.0f},
        {[](AudioManager& m) { m.laserDestroy(); }, &AudioManager::laserDestroySound, 0.0f, 1.0f},
        {[](AudioManager& m) { m.drag(); }, &AudioManager::dragSound, 0.2f, 0.8f},
        {[](AudioManager& m) { m.kick(); }, &AudioManager::kickSound, 0.0f, 0.3f},
        {[](AudioManager& m) { m.coin(); }, &AudioManager::coinSound, 0.0f, 0.3f},
        {[](AudioManager& m) { m.diamond(); }, &AudioManager::diamondSound, 0.2f, 1.5f},
        {[](AudioManager& m) { m.deflectorShield(); }, &AudioManager::deflectorShieldSound, 0.0f, 0.9f},
        {[](AudioManager& m) { m.jellyBeam(); }, &AudioManager::jellyBeamSound, 0.0f, 5.0f},
        {[](AudioManager& m) { m.click(); }, &AudioManager::clickSound, 0.0f, 0.9f},
        {[](AudioManager& m) { m.lose(); }, &AudioManager::loseSound, 0.0f, 5.0f},
        {[](AudioManager& m) { m.landing(); }, &AudioManager::landingSound, 0.0f, 5.0f},
        {[](AudioManager& m) { m.boom(); }, &AudioManager::boomSound, 0.0f, 3.0f},
        {[](AudioManager& m) { m.carRoad(); }, &AudioManager::carRoadSound, 0.0f, 3.0f},
        {[](AudioManager& m) { m.bombShoot(); }, &AudioManager::bombShootSound, 0.0f, 3.0f},
        {[](AudioManager& m) { m.openBox(); }, &AudioManager::openBoxSound, 0.0f, 2.2f},
    };
    // The mixer is advanced directly, without engine frames, so the end of a segment is measured
    // in audio time alone.
    AudioMixer& mixer = eng.audio();
    for (const Case& c : cases) {
        AudioSource* src = am->*c.source;
        ASSERT_TRUE(src);
        ASSERT_GE(src->clip()->length(), c.to) << src->gameObject().name();  // the clip covers its segment
        c.play(*am);
        EXPECT_TRUE(src->isPlaying()) << src->gameObject().name();
        // Playback begins at the segment's start, which for many effects is not the start of the
        // clip.
        EXPECT_NEAR(src->time(), c.from, 1e-3) << src->gameObject().name();
        // Still playing just before the segment's end, stopped just after it.
        mixer.advance(c.to - c.from - 0.01f);
        EXPECT_TRUE(src->isPlaying()) << src->gameObject().name();
        // The two advances add up to 0.01 s more than the segment. For run, 0.1 to 0.4, the source
        // still plays at 0.39 and has stopped by what would be 0.41.
        mixer.advance(0.02);
        EXPECT_FALSE(src->isPlaying()) << src->gameObject().name();
    }
    ps->setSoundOn(0);
    // With sound off the same calls must leave every source silent.
    for (const Case& c : cases) {
        AudioManager* m = am;
        c.play(*m);
        EXPECT_FALSE((m->*c.source)->isPlaying());
    }
}

TEST_F(AudioTest, ASecondCoinRestartsTheSegment) {
    am->coin();
    eng.audio().advance(0.1);
    am->coin();
    EXPECT_NEAR(am->coinSound->time(), 0.0f, 1e-3);
    // The coin segment is 0.3 s long and the first call was 0.1 s before the second, so its end
    // would have fallen 0.2 s after the restart. At 0.25 s only the second segment's end still
    // counts.
    eng.audio().advance(0.25);
    EXPECT_TRUE(am->coinSound->isPlaying());  // the first segment's end no longer applies
}

TEST_F(AudioTest, StopRunOnlyWhileSoundIsOn) {
    am->run();
    am->stopRun();
    EXPECT_TRUE(am->runSound->isPaused());
    am->run();
    ps->setSoundOn(0);
    // With sound off stopRun does nothing, so the source started just before keeps playing.
    am->stopRun();
    EXPECT_TRUE(am->runSound->isPlaying());
}

TEST_F(AudioTest, FadeStepsInGameTime) {
    AudioSource* src = am->gameBackgroundMusic;
    bool done = false;
    std::vector<float> volumes;
    am->startRoutine(AudioManager::fade(src, 0.0f, 0.47f, [&] { done = true; }));
    // The first step is taken inside startRoutine, which is why the volume is recorded before any
    // frame.
    volumes.push_back(src->volume());
    // The limit of 400 frames, 4 s, makes a fade that never finishes fail the test instead of
    // hanging it.
    for (int i = 0; i < 400 && !done; ++i) {
        eng.tick(0.01f);
        // Records changes only, so the list's length is the number of steps.
        if (volumes.back() != src->volume()) volumes.push_back(src->volume());
    }
    ASSERT_TRUE(done);
    // The fade stops before it would pass its target: 23 * 0.02 = 0.46, and one more step would be
    // 0.48, above 0.47.
    ASSERT_EQ(volumes.size(), 23u);  // 23 steps of 0.02, the first at once
    EXPECT_FLOAT_EQ(volumes[0], 0.02f);
    EXPECT_NEAR(volumes.back(), 0.46f, 1e-4);
    // 23 waits of 0.1 s of game time, each ending on the first frame after it is due.
    EXPECT_GE(eng.time().time(), 2.29f);
    EXPECT_LE(eng.time().time(), 2.3f + 23 * 0.01f + 0.001f);

    // Paused, a fade holds.
    src->setVolume(0.5f);
    // A start of -1 means from the present volume: the first step takes 0.5 to 0.48 at once. With
    // the time scale at 0 the next wait does not end, so 100 frames change nothing.
    am->startRoutine(AudioManager::fade(src, -1, 0.0f, {}));
    eng.time().setTimeScale(0);
    frames(100);
    EXPECT_NEAR(src->volume(), 0.48f, 1e-4);
    eng.time().setTimeScale(1);
    // 3 s are enough for the remaining 24 steps of about 0.1 s each.
    frames(300);
    EXPECT_LT(src->volume(), 0.02f);
}

TEST_F(AudioTest, OverlappingRunFadesRampOneVolume) {
    // A continue soon after the crash starts a second fade while the first still runs.
    am->gameBackground();
    frames(100);
    // About a second in, the first fade is only part of the way up. If it or the fade-out kept
    // running beside the new one, they would write to the same volume and it would drop or jump.
    am->stopGameBackground();
    am->gameBackground();
    float last = am->gameBackgroundMusic->volume();
    EXPECT_FLOAT_EQ(last, 0.02f);  // restarted from 0, first step at once
    for (int i = 0; i < 300; ++i) {
        eng.tick(0.01f);
        // Checked after each frame, because a single dip between two overlapping fades would not
        // show in the final volume.
        EXPECT_GE(am->gameBackgroundMusic->volume(), last) << "frame " << i;
        last = am->gameBackgroundMusic->volume();
    }
    EXPECT_NEAR(last, 0.47f, 0.02f);
}

TEST_F(AudioTest, MenuMusicFadesInAndOut) {
    am->menu();
    EXPECT_TRUE(am->menuMusic->isPlaying());
    frames(300);
    // Twenty-four steps of 0.02 fit into these 3 s.
    EXPECT_NEAR(am->menuMusic->volume(), 0.48f, 1e-4);
    am->stopMenuFade();
    // Half a second is too short for the fade-out to finish, and the source stops only once it
    // has.
    frames(50);
    EXPECT_TRUE(am->menuMusic->isPlaying());  // still fading out
    frames(300);
    EXPECT_FALSE(am->menuMusic->isPlaying());

    // Back in the menu while the fade-out still runs: the new fade-in alone decides.
    am->menu();
    frames(300);
    am->stopMenuFade();
    frames(50);
    am->menu();
    // Five seconds are longer than a whole fade-out, so an old one still running would have
    // silenced the music by the check below.
    frames(500);
    EXPECT_TRUE(am->menuMusic->isPlaying());
    EXPECT_NEAR(am->menuMusic->volume(), 0.48f, 1e-4);

    // stopMenu cancels a running fade-in and silences at once.
    am->menu();
    frames(20);
    am->stopMenu();
    EXPECT_FALSE(am->menuMusic->isPlaying());
    EXPECT_EQ(am->menuMusic->volume(), 0);
    // Half a second more would show a fade-in that had survived, since its next step would raise
    // the volume from 0.
    frames(50);
    EXPECT_EQ(am->menuMusic->volume(), 0);
}

TEST_F(AudioTest, MusicSwitch) {
    ps->setMusicOn(0);
    // With music switched off in the settings, both calls leave their sources silent.
    am->menu();
    am->gameBackground();
    EXPECT_FALSE(am->menuMusic->isPlaying());
    EXPECT_FALSE(am->gameBackgroundMusic->isPlaying());

    ps->setMusicOn(1);
    am->setMusicOn(true);  // outside a run: the menu music
    EXPECT_TRUE(am->menuMusic->isPlaying());
    EXPECT_FALSE(am->gameBackgroundMusic->isPlaying());
    am->gameBackground();
    // Moves the run music off its beginning, so that the restart below can be told from a resume.
    frames(10);
    // In a run with the road moving the switch starts the run music from the beginning.
    auto* gm = managers->addComponent<GameManager>();
    // The game manager and the road join the scene only now; the switch above had to choose the
    // menu music without them. The choice depends on both the Play state and a road speed other
    // than zero.
    auto* road = eng.scene().createObject("Road")->addComponent<RoadGenerator>();
    gm->state = GameManager::State::Play;
    road->speed = 50;
    am->stopGameBackground();
    am->stopMenu();
    am->setMusicOn(true);
    EXPECT_TRUE(am->gameBackgroundMusic->isPlaying());
    EXPECT_FALSE(am->menuMusic->isPlaying());
    EXPECT_LT(am->gameBackgroundMusic->time(), 0.01f);
    road->speed = 0;  // the crash stopped the world: the menu music instead
    am->stopGameBackground();
    am->setMusicOn(true);
    EXPECT_TRUE(am->menuMusic->isPlaying());
    am->gameBackground();
    // The setting and the manager are told separately: the first stores the choice, the second
    // acts on what is playing.
    ps->setMusicOn(0);
    am->setMusicOn(false);  // both stop at once, without a fade
    EXPECT_FALSE(am->menuMusic->isPlaying());
    EXPECT_FALSE(am->gameBackgroundMusic->isPlaying());
}

// ---- Rewarded videos ----

struct AdsTest : ServicesTest {
    AdsManager* ads = nullptr;
    CanvasManager* cm = nullptr;
    // A window built in code, with just the panel, stands in for the game's prefab. It is a member
    // of the fixture because the canvas manager keeps a pointer to it.
    ObjectTemplate windowTemplate{"InfoWindow", [](Scene& s) {
                                      GameObject* root = s.createObject("InfoWindow");
                                      auto* w = root->addComponent<InfoWindow>();
                                      w->panel = s.createObject("Panel", root);
                                      return root;
                                  }};
    void SetUp() override {
        ServicesTest::SetUp();
        // The window's icon is identified by its place in this sheet: network is third, so index
        // 2.
        eng.resources().registerSheet("Images/icons", {"a", "b", "network", "d", "e", "f"});
        cm = eng.scene().createObject("CanvasManager")->addComponent<CanvasManager>();
        cm->canvas = eng.scene().createObject("Canvas");
        cm->infoWindowPrefab = &windowTemplate;
        ads = managers->addComponent<AdsManager>();
    }
    // Searches the scene each time, so a window that has closed and been destroyed is no longer in
    // the result.
    std::vector<InfoWindow*> windows() {
        std::vector<InfoWindow*> out;
        eng.scene().findAllOfType(out);
        return out;
    }
};

TEST_F(AdsTest, RewardOnlyForAVideoWatchedToTheEnd) {
    EXPECT_TRUE(eng.ads().isInitialized());
    int rewards = 0;
    // One callback serves all the cases; the counter is set back to 0 before each, so a reward
    // from one cannot hide in the next.
    ads->rewardCallback = [&] { ++rewards; };
    struct Case {
        AdsService::Outcome outcome;
        int rewards;
    };
    const Case cases[] = {{AdsService::Outcome::Skipped, 0},
                          {AdsService::Outcome::Failed, 0},
                          {AdsService::Outcome::Finished, 1}};
    for (const Case& c : cases) {
        rewards = 0;
        eng.ads().setNextOutcome(c.outcome);
        frames(5);
        ads->showRewarded();
        // The result does not come from showRewarded itself; these frames let the video run to its
        // outcome.
        frames(20);
        EXPECT_EQ(rewards, c.rewards) << AdsService::outcomeName(c.outcome);
    }
    // A skipped or failed video gives no reward but also opens no error window; that is kept for
    // the case where no video is available.
    EXPECT_TRUE(windows().empty());
    // Another placement's finish runs nothing; the callback is kept after it ran.
    rewards = 0;
    ads->onFinish("interstitial", AdsService::ShowResult::Finished);
    EXPECT_EQ(rewards, 0);
    ads->onFinish("rewardedVideo", AdsService::ShowResult::Finished);
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdsTest, NoVideoOpensTheNetworkErrorWindow) {
    // The service has no video to offer here, so the callback must not run, neither from the
    // requests nor from the window's buttons.
    eng.ads().setNextOutcome(AdsService::Outcome::Unavailable);
    frames(3);
    int rewards = 0;
    ads->rewardCallback = [&] { ++rewards; };
    ads->showRewarded();
    ads->showRewarded();
    auto open = windows();
    ASSERT_EQ(open.size(), 2u);  // one window per request
    const InfoWindowStruct& info = open[0]->content;
    EXPECT_EQ(info.title, "INTERNET ERROR");
    EXPECT_EQ(info.text, "Please check your network \nand try again after restart");
    EXPECT_EQ(info.okButtonCaption, "OK");
    EXPECT_EQ(info.type, InfoWindowStruct::Type::OneButton);
    EXPECT_EQ(info.rewardedType, InfoWindowStruct::RewardedType::None);
    EXPECT_EQ(info.fontSize, 36);
    ASSERT_TRUE(info.sprite);
    EXPECT_EQ(info.sprite->index, 2);
    EXPECT_EQ(open[0]->gameObject().parent(), cm->canvas);
    // Both buttons have a callback although the window shows one button, and either closes it.
    ASSERT_TRUE(info.greenCallback && info.redCallback);
    open[0]->content.greenCallback();
    EXPECT_TRUE(open[0]->closing());
    open[1]->content.redCallback();
    EXPECT_TRUE(open[1]->closing());
    // A closing window stays in the scene for a while; it is gone within these 0.6 s.
    frames(60);
    EXPECT_TRUE(windows().empty());
    EXPECT_EQ(rewards, 0);
}

TEST_F(ServicesTest, UnsupportedServiceIsNotInitialised) {
    // Uses the plain fixture because support must be switched off before the ads manager is added,
    // which is when it initialises the service.
    eng.ads().setSupported(false);
    managers->addComponent<AdsManager>();
    EXPECT_FALSE(eng.ads().isInitialized());
}

TEST_F(ServicesTest, TestModeReachesTheVideoService) {
    // Set before the manager is added, since it passes the mode on while starting up.
    ps->testMode = true;
    managers->addComponent<AdsManager>();
    EXPECT_TRUE(eng.ads().testMode());
    EXPECT_EQ(eng.ads().gameId(), eng.app().adsGameId());
}

// ---- Analytics ----

TEST_F(ServicesTest, TheNineEventsWithTheirExactKeys) {
    auto* an = managers->addComponent<AnalyticsManager>();
    an->payCoinsToOpenCyberBox();
    an->showAdsToContinueRun();
    an->showAdsToOpenCyberBox();
    an->showAdsToX2();
    an->showAdsToAchievements();
    an->newRecord(350);
    an->gameOver("Bulldog", 12, 340, -1, 2, 500, 7);
    an->buyDevice("Corgi", "RoboLegs", 2, 7);
    an->buyDog("Huski", 3);
    const auto& ev = eng.analytics().events();
    ASSERT_EQ(ev.size(), 9u);
    // The names are compared letter by letter, unusual spellings included, as are the keys in the
    // JSON below. Correcting one here would no longer match what is sent.
    const char* names[] = {"PayCoinsToOpenCyberBox", "ShowAdsToContonueRun", "ShowAdsToOpenCyberBox",
                           "ShowAdsToX2",            "ShowAdsToAchivments",  "NewRecord",
                           "GameOver",               "BuyDevice",            "BuyDog"};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(ev[i].name, names[i]);
    // The first five events carry no parameters at all, which differs from carrying an empty set.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(ev[i].hasParams) << names[i];
    EXPECT_EQ(AnalyticsService::toJson(ev[5]), R"({"event":"NewRecord","params":{"RecordValue":350}})");
    // The whole text is compared, so the order of the keys and the unquoted numbers are fixed too,
    // and -1 is sent as it is.
    EXPECT_EQ(AnalyticsService::toJson(ev[6]),
              R"({"event":"GameOver","params":{"Dog":"Bulldog","Coins":12,"Steps":340,"Helmet":-1,"RoboLeg":2,"AllCoins":500,"AllDiamons":7}})");
    EXPECT_EQ(AnalyticsService::toJson(ev[7]),
              R"({"event":"BuyDevice","params":{"DogName":"Corgi","DeviceType":"RoboLegs","DeviceIndex":2,"RunCount":7}})");
    EXPECT_EQ(AnalyticsService::toJson(ev[8]), R"({"event":"BuyDog","params":{"DogName":"Huski","RunCount":3}})");
}

// ---- Review ----

struct ReviewTest : ServicesTest {
    ReviewManager* rm = nullptr;
    void SetUp() override {
        ServicesTest::SetUp();
        rm = managers->addComponent<ReviewManager>();
        frames(1);  // the client is made on the first frame
    }
    const std::vector<std::string>& opened() { return eng.app().openedUrls(); }
};

// The store page is the fallback for either failure. A failed request gets no launch, a failed
// launch counts as one, and a success opens no page.
TEST_F(ReviewTest, FlowAndFallbacks) {
    struct Case {
        ReviewService::Outcome outcome;
        int launches;
        bool storePage;
    };
    const Case cases[] = {{ReviewService::Outcome::Succeed, 1, false},
                          {ReviewService::Outcome::FailRequest, 0, true},
                          {ReviewService::Outcome::FailLaunch, 1, true}};
    for (const Case& c : cases) {
        // The launch count and the opened pages add up over the loop, so each case compares
        // against the values from just before it.
        const int launchesBefore = eng.review().launchCount();
        const std::size_t openedBefore = opened().size();
        eng.review().setOutcome(c.outcome);
        rm->reviewInApp();
        frames(20);
        EXPECT_EQ(eng.review().launchCount() - launchesBefore, c.launches);
        EXPECT_EQ(opened().size() - openedBefore, c.storePage ? 1u : 0u);
        if (c.storePage) {
            EXPECT_EQ(opened().back(), eng.app().storePageUrl());
        }
        EXPECT_FALSE(rm->reviewInfo);  // the ticket is cleared after the launch
    }
    rm->requestAsync();  // the rate prompt goes straight to the store page
    EXPECT_EQ(opened().back(), eng.app().storePageUrl());
}

TEST_F(ServicesTest, ReviewInTestModeHasNoClient) {
    // Test mode is set before the component is added, so no client is made. An in-app review then
    // does nothing, neither a request nor a store page, while requestAsync still opens the page.
    ps->testMode = true;
    auto* rm = managers->addComponent<ReviewManager>();
    frames(1);
    EXPECT_EQ(rm->reviewService, nullptr);
    rm->reviewInApp();
    frames(20);
    EXPECT_EQ(eng.review().requestCount(), 0);
    EXPECT_TRUE(eng.app().openedUrls().empty());
    rm->requestAsync();
    EXPECT_EQ(eng.app().openedUrls().size(), 1u);
}

TEST_F(ReviewTest, AStoppedRequestIgnoresItsLateCompletion) {
    rm->reviewInApp();
    rm->setEnabled(false);  // routines end with the component
    // This outcome opens the store page when the routine is left to run, so an empty list shows
    // that disabling the component ended it.
    eng.review().setOutcome(ReviewService::Outcome::FailRequest);
    frames(20);
    EXPECT_TRUE(opened().empty());
}

}  // namespace
}  // namespace lh
