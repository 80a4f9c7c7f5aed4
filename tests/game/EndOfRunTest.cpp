// Whole runs in the real scene, played with swipes and taps through the input queue: steering
// round a wall, a wall absorbed by a helmet, a crossroad and a bomb that no device stops, the
// panel after the crash with its place per lane and its offers, continuing once and doubling.
// The road's own obstacle sets are cleared at the start so that each story places just the
// obstacles it is about, on the road where they travel with it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "devices/CustomDog.h"
#include "dog/DogController.h"
#include "dog/SwipeController.h"
#include "game/GameFixture.h"
#include "game/InfoWindow.h"
#include "platform/Ads.h"
#include "platform/Analytics.h"
#include "platform/Camera.h"
#include "platform/Physics.h"
#include "progress/ScoreCanvasController.h"
#include "progress/ScoreManager.h"
#include "run/CoinController.h"
#include "run/RoadGenerator.h"
#include "run/WallController.h"
#include "run/WallGenerator.h"
#include "tutorial/TutorialManager.h"

namespace lh {
namespace {

using Type = WallController::Type;

class EndOfRunTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        presetLessonsDone();
    }

    void wearHelmet() {
        presetInts.push_back({"Custom.Bulldog.Helmet", 0});
        presetInts.push_back({"Shop.Bulldog.Helmet", 1});
    }

    DogController& dog() { return *gm().dog; }
    bool live() { return SwipeController::instance()->enabled(); }
    float roadSpeed() { return RoadGenerator::instance()->speed; }
    ScoreCanvasController& panel() { return *cm().scoreCanvas; }

    // Play, with the road emptied of its own sets; returns once swipes are accepted.
    void startRun() {
        startGame();
        ASSERT_TRUE(press("playButton"));
        clearRoad();
        stepSeconds(1.1f);
        ASSERT_TRUE(live());
        ASSERT_GT(roadSpeed(), 0);
    }

    Bounds dogBounds() {
        for (GameObject* o : engine().scene().objects())
            if (o && o->activeInHierarchy() && o->compareTag("Player"))
                if (auto* c = o->getComponent<Collider>()) return c->worldBounds();
        ADD_FAILURE() << "no dog volume";
        return {};
    }

    // One of the content's own obstacles of this type, as a model for the copies below.
    WallController* model(Type type) {
        std::vector<WallController*> all;
        engine().scene().findAllOfType<WallController>(all, true);
        for (WallController* w : all)
            if (w->type == type && (type != Type::Wall || w->gameObject().name() == "TallWall")) return w;
        return nullptr;
    }

    // An obstacle `ahead` units in front of the dog in the lane at x, travelling with the road.
    WallController* place(Type type, float x, float ahead) {
        WallGenerator* wg = WallGenerator::instance();
        Scene& s = engine().scene();
        const Bounds dogBox = dogBounds();
        const float z = dogBox.max.z + ahead;
        // The set's origin is where the generator judges it passed, so it stands at the item.
        GameObject* set = s.createObject("ProbeSet");
        set->transform().setParent(&wg->transform(), true);
        set->transform().setPosition(Vec3(0, 0, z));
        GameObject* o = s.createObject("Probe", set);
        WallController* wc = nullptr;
        if (WallController* m = model(type)) {
            const Transform& mt = m->transform();
            o->setTag(m->gameObject().tag());
            o->transform().setLocalScale(mt.localScale());
            // A bar hangs across the standing dog's volume, whatever the content's heights.
            const float y = type == Type::CrossRoad ? dogBox.center().y : mt.position().y;
            o->transform().setPosition(Vec3(x, y, z));
            auto* box = o->addComponent<BoxCollider>();
            box->size = m->gameObject().getComponent<BoxCollider>()->size;
            wc = o->addComponent<WallController>();
            wc->wallDestroyPrefab = m->wallDestroyPrefab;
            wc->rockParticlesPrefab = m->rockParticlesPrefab;
            wc->neonMaterial = m->neonMaterial;
            wc->explosionPrefab = m->explosionPrefab;
        } else {
            // Bombs are thrown by the cats: a bomb lying in the lane stands in for one.
            EXPECT_EQ(type, Type::Bomb);
            o->setTag("Bomb");
            o->transform().setPosition(Vec3(x, 1, z));
            o->addComponent<SphereCollider>()->radius = 1.2f;
            wc = o->addComponent<WallController>();
        }
        wc->type = type;
        wg->walls.emplace_back(set);
        return wc;
    }

    void placeCoins(float x, float ahead, int count) {
        WallGenerator* wg = WallGenerator::instance();
        Scene& s = engine().scene();
        const float z = dogBounds().max.z + ahead;
        GameObject* set = s.createObject("ProbeCoins");
        set->transform().setParent(&wg->transform(), true);
        set->transform().setPosition(Vec3(0, 0, z + 4.0f * static_cast<float>(count)));
        for (int i = 0; i < count; ++i) {
            GameObject* c = s.createObject("Coin", set);
            c->transform().setPosition(Vec3(x, 1.5f, z + 4.0f * static_cast<float>(i)));
            c->addComponent<CoinController>();
            c->addComponent<SphereCollider>()->radius = 1.1f;
        }
        wg->walls.emplace_back(set);
    }


    int events(const char* name) {
        int n = 0;
        for (const auto& e : engine().analytics().events()) n += e.name == name;
        return n;
    }

    // Crash, then the panel one second later.
    void crashInto(Type type) {
        place(type, dog().desiredPosition.x, 20);
        stepSeconds(1.0f);
        ASSERT_FALSE(live()) << "the run has ended";
        stepSeconds(1.2f);
        ASSERT_TRUE(shown(cm().scoreCanvasObject));
    }
    void collect() {
        ASSERT_TRUE(press("collectBtn"));
        stepSeconds(2.5f);
        ASSERT_TRUE(shown(cm().homeButton));
    }
};

TEST_F(EndOfRunTest, SteeringRoundAWallKeepsTheRunGoing) {
    startRun();
    WallController* wall = place(Type::Wall, 0, 40);
    swipeLeft();
    stepSeconds(2.0f);
    EXPECT_EQ(dog().trackPos, DogController::TrackPos::Left);
    EXPECT_TRUE(live());
    EXPECT_FALSE(wall->isTriggered);
    EXPECT_GT(roadSpeed(), 0);
    EXPECT_FALSE(shown(cm().scoreCanvasObject));
}

TEST_F(EndOfRunTest, ATapShootsTheWallAheadAndTheRunGoesOn) {
    // The second helmet carries one laser charge.
    presetInts.push_back({"Custom.Bulldog.Helmet", 1});
    presetInts.push_back({"Shop.Bulldog.Helmet", 2});
    startRun();
    ASSERT_EQ(dog().availableFireCount, 1);
    WallController* wall = place(Type::Wall, 0, 45);
    tap();
    stepSeconds(1.5f);
    EXPECT_EQ(dog().availableFireCount, 0);
    EXPECT_FALSE(wall->gameObject().activeInHierarchy()) << "the shot broke it";
    EXPECT_FALSE(wall->isTriggered) << "the dog never touched it";
    EXPECT_TRUE(live());
    EXPECT_TRUE(gm().customDog()->deviceObject[0]) << "the helmet is still whole";
}

TEST_F(EndOfRunTest, AWallEndsTheRunOfADogWithoutDevices) {
    presetInts.push_back({"Settings.RunCount", 3});
    startRun();
    WallController* wall = place(Type::Wall, 0, 20);
    stepSeconds(1.0f);
    EXPECT_TRUE(wall->isTriggered);
    EXPECT_FALSE(live());
    EXPECT_EQ(roadSpeed(), 0) << "the world stops";
    EXPECT_EQ(WallGenerator::instance()->speed, 0);
    EXPECT_FALSE(shown(cm().pauseButton));
    EXPECT_FALSE(shown(cm().scoreCanvasObject)) << "the panel waits a second";
    EXPECT_TRUE(wall->gameObject().activeInHierarchy()) << "shown as a hologram first";

    stepSeconds(1.3f);
    EXPECT_FALSE(wall->gameObject().activeInHierarchy());
    EXPECT_TRUE(shown(cm().scoreCanvasObject));
    EXPECT_EQ(saved().runCount(), 4);
    EXPECT_EQ(events("GameOver"), 1);
}

TEST_F(EndOfRunTest, AHelmetAbsorbsOneWallAndTheNextWallEndsTheRun) {
    wearHelmet();
    startRun();
    CustomDog* outfit = gm().customDog();
    ASSERT_TRUE(outfit->deviceObject[0]) << "the helmet is worn";

    WallController* first = place(Type::Wall, 0, 20);
    stepSeconds(1.0f);
    EXPECT_TRUE(live());
    EXPECT_TRUE(first->isTriggered);
    EXPECT_FALSE(first->gameObject().activeInHierarchy()) << "the wall broke";
    EXPECT_FALSE(outfit->deviceObject[0]) << "the helmet went with it";

    place(Type::Wall, 0, 20);
    stepSeconds(1.0f);
    EXPECT_FALSE(live());
}

TEST_F(EndOfRunTest, ACrossroadEndsTheRunThroughAHelmet) {
    wearHelmet();
    startRun();
    WallController* bar = place(Type::CrossRoad, 0, 20);
    stepSeconds(1.0f);
    EXPECT_FALSE(live());
    EXPECT_TRUE(bar->isTriggered);
    EXPECT_TRUE(gm().customDog()->deviceObject[0]) << "no device is spent on a crossroad";
}

TEST_F(EndOfRunTest, ABombEndsTheRunAndExplodes) {
    wearHelmet();
    startRun();
    WallController* bomb = place(Type::Bomb, 0, 20);
    Weak<GameObject> bombObject(&bomb->gameObject());
    stepSeconds(1.0f);
    EXPECT_FALSE(live());
    EXPECT_FALSE(bombObject) << "the bomb is gone in its explosion";
    EXPECT_TRUE(gm().customDog()->deviceObject[0]);
}

TEST_F(EndOfRunTest, LeavingWhileADoubledAmountStillCountsLeavesTheNextRunAlone) {
    startRun();
    crashInto(Type::Wall);
    collect();
    engine().ads().setNextOutcome(AdsService::Outcome::Finished);
    ASSERT_TRUE(press("rewardedBtnToContinue"));
    stepSeconds(6.0f);
    // A count of 99 steps outlasts the dog's present time before the new run.
    ScoreManager::instance->setCurCoins(99);
    crashInto(Type::Wall);
    collect();

    ASSERT_TRUE(press("rewardedBtn"));
    ASSERT_TRUE(press("returnBtn"));  // again, before the doubled count has ended
    stepSeconds(gm().dogPresentTime() + 0.1f);
    ASSERT_EQ(gm().state, GameManager::State::Play);
    clearRoad();
    stepSeconds(3.0f);
    EXPECT_TRUE(live());
    EXPECT_FALSE(shown(cm().homeButton)) << "no way out appears in the middle of the new run";
    EXPECT_FALSE(shown(cm().returnButton));
    EXPECT_TRUE(shown(cm().curCoinsIcon));
    EXPECT_TRUE(shown(cm().curCoinsValue));
}

// An achievement as the lessons queue it: CLAIM pays the reward once, the video twice.
InfoWindowStruct achievement(const std::string& text, int reward) {
    InfoWindowStruct a;
    a.title = "GOOD BOY";
    a.text = text;
    a.type = InfoWindowStruct::Type::TwoButtons;
    a.redButtonCaption = "CLAIM";
    a.greenButtonCaption = "WATCH AD\nX2";
    a.rewardedType = InfoWindowStruct::RewardedType::Coins;
    a.rewardedValue = reward;
    a.redCallback = [reward] {
        ScoreManager::instance->setCoins(ScoreManager::instance->coins() + reward);
    };
    a.greenCallback = [reward] {
        ScoreManager::instance->setCoins(ScoreManager::instance->coins() + 2 * reward);
    };
    return a;
}

TEST_F(EndOfRunTest, QueuedAchievementsOpenOneByOneAfterTheCoinsAndThenTheWayOn) {
    startRun();
    TutorialManager::instance()->achievements.push_back(achievement("Lessons complete", 1000));
    TutorialManager::instance()->achievements.push_back(achievement("Crossroad complete", 500));
    TutorialManager::instance()->achievements.push_back(achievement("FIRST HIT", 500));
    crashInto(Type::Wall);
    EXPECT_EQ(topWindow(), nullptr) << "achievements wait for the coins";
    const int wallet = saved().coins();

    ASSERT_TRUE(press("collectBtn"));
    stepSeconds(2.5f);
    for (const char* text : {"Lessons complete", "Crossroad complete", "FIRST HIT"}) {
        SCOPED_TRACE(text);
        ASSERT_EQ(windows().size(), 1u);
        EXPECT_EQ(topWindow()->content.text, text);
        EXPECT_FALSE(shown(cm().homeButton));
        ASSERT_TRUE(answer("RedButton"));
        stepSeconds(0.5f);
    }
    EXPECT_TRUE(windows().empty());
    EXPECT_TRUE(shown(cm().homeButton));
    EXPECT_TRUE(shown(cm().returnButton));
    EXPECT_EQ(saved().coins(), wallet + 2000);
}

// Window sizes in pixels: the phone layout itself, a larger one, a squat window, a landscape
// desktop screen and a tall phone.
class PanelPlace : public EndOfRunTest, public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(PanelPlace, ThePanelStandsInFrontOfTheDogWholeOnTheScreenInEveryLane) {
    const auto [w, h] = GetParam();
    std::vector<Rect> places;
    for (int swipes : {-1, 0, 1}) {
        SCOPED_TRACE(swipes);
        SetUp();
        engine().setScreenSize(w, h);
        startRun();
        if (swipes < 0) swipeLeft();
        if (swipes > 0) swipeRight();
        stepSeconds(0.3f);
        crashInto(Type::Wall);
        const Rect r = cm().scoreCanvasObject->getComponent<RectTransform>()->worldRect();
        EXPECT_GE(r.xMin(), 0) << "cut off at the left";
        EXPECT_LE(r.xMax(), Canvas::kReferenceWidth) << "cut off at the right";
        // The crash camera follows the dog's lane, so the dog is seen at one place: the panel
        // stands over it there, whichever lane it crashed in.
        const Vec3 dogOnScreen = Camera::main()->worldToScreenPoint(gm().dogBody()->position());
        const float dogX = engine().ui().screenToCanvas(Vec2(dogOnScreen.x, dogOnScreen.y)).x;
        EXPECT_NEAR(r.center().x, std::clamp(dogX, r.width * 0.5f + 8, Canvas::kReferenceWidth - r.width * 0.5f - 8), 0.5f);
        places.push_back(r);
    }
    EXPECT_NEAR(places[0].x, places[1].x, 0.5f) << "the panel moves between the left and middle lanes";
    EXPECT_NEAR(places[2].x, places[1].x, 0.5f) << "the panel moves between the right and middle lanes";
}

INSTANTIATE_TEST_SUITE_P(Windows, PanelPlace,
                         testing::Values(std::pair{720, 1280}, std::pair{1080, 1920}, std::pair{600, 800},
                                         std::pair{1920, 1080}, std::pair{720, 1600}));

TEST_F(EndOfRunTest, ContinueOnceThenTheNextCrashOffersToDouble) {
    startRun();
    crashInto(Type::CrossRoad);
    EXPECT_TRUE(shown(panel().rewardedButtonToContinue));
    EXPECT_FALSE(shown(panel().rewardedButton));
    collect();

    engine().ads().setNextOutcome(AdsService::Outcome::Finished);
    ASSERT_TRUE(press("rewardedBtnToContinue"));
    stepSeconds(3.0f);
    EXPECT_FALSE(shown(cm().scoreCanvasObject));
    EXPECT_TRUE(live()) << "the continued run steers at once";
    EXPECT_GT(roadSpeed(), 0);
    EXPECT_TRUE(gm().isContinueRun);

    // Past the continue shield, the next crash ends the continued run.
    stepSeconds(4.0f);
    ASSERT_FALSE(dog().shieldController);
    crashInto(Type::Wall);
    EXPECT_TRUE(shown(panel().rewardedButton));
    EXPECT_FALSE(shown(panel().rewardedButtonToContinue));
    EXPECT_EQ(saved().runCount(), 2) << "both panels count a run";
}

TEST_F(EndOfRunTest, CoinsOfAContinuedRunCanBeDoubledByAVideo) {
    presetInts.push_back({"Settings.Coins", 100});
    startRun();
    placeCoins(0, 15, 5);
    stepSeconds(1.5f);
    EXPECT_EQ(ScoreManager::instance->curCoins, 5);
    crashInto(Type::Wall);
    EXPECT_EQ(panel().coins->text(), "5");
    collect();
    EXPECT_EQ(saved().coins(), 105);

    engine().ads().setNextOutcome(AdsService::Outcome::Finished);
    ASSERT_TRUE(press("rewardedBtnToContinue"));
    stepSeconds(6.0f);  // the continue shield wears off
    placeCoins(dog().desiredPosition.x, 15, 3);
    stepSeconds(1.5f);
    crashInto(Type::Wall);
    collect();
    EXPECT_EQ(saved().coins(), 108);

    ASSERT_TRUE(press("rewardedBtn"));
    stepSeconds(3.0f);
    EXPECT_EQ(saved().coins(), 111);
    EXPECT_FALSE(shown(panel().rewardedButton));
    EXPECT_EQ(events("ShowAdsToX2"), 1);
    EXPECT_EQ(events("ShowAdsToContonueRun"), 1);
}

// Where a counter's number starts on the screen: at its rectangle's left edge when it is set
// against the left, else (centred) around its middle.
float numberAt(const Text& t) {
    const Rect r = t.gameObject().getComponent<RectTransform>()->worldRect();
    const bool left = t.alignment == Text::Alignment::MiddleLeft || t.alignment == Text::Alignment::UpperLeft ||
                      t.alignment == Text::Alignment::LowerLeft;
    return left ? r.xMin() : r.center().x;
}
Rect rectOf(const GameObject& o) { return o.getComponent<RectTransform>()->worldRect(); }
bool overlap(const Rect& a, const Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

class CoinCounters : public EndOfRunTest {
protected:
    // Both coin counters show: each says whose it is, and each number stands by its own icon.
    void eachCounterReadsAsItsOwn() {
        CanvasManager& c = cm();
        ASSERT_TRUE(shown(c.curCoinsValue) && shown(c.coinsValue));
        GameObject* runCaption = c.curCoinsIcon->findChild("curCoinsCaption");
        GameObject* walletCaption = c.coinsIcon->findChild("coinsCaption");
        ASSERT_TRUE(shown(runCaption) && shown(walletCaption));
        EXPECT_EQ(runCaption->getComponent<Text>()->text(), "THIS RUN");
        EXPECT_EQ(walletCaption->getComponent<Text>()->text(), "WALLET");
        const std::vector<GameObject*> hud = {c.curCoinsIcon, &c.curCoinsValue->gameObject(), c.coinsIcon,
                                              &c.coinsValue->gameObject(), c.diamondsIcon,
                                              &c.diamondsValue->gameObject(), &c.pauseButton->gameObject(),
                                              c.curScoreIcon, &c.curScoreValue->gameObject()};
        for (GameObject* caption : {runCaption, walletCaption})
            for (GameObject* other : hud) {
                if (!shown(other)) continue;
                EXPECT_FALSE(overlap(rectOf(*caption), rectOf(*other))) << caption->name() << " over " << other->name();
            }
        // A number reads with the icon nearest to where it is written.
        const std::pair<const Text*, GameObject*> counters[] = {{c.curCoinsValue, c.curCoinsIcon},
                                                                {c.coinsValue, c.coinsIcon},
                                                                {c.diamondsValue, c.diamondsIcon}};
        const GameObject* icons[] = {c.curCoinsIcon, c.coinsIcon, c.diamondsIcon};
        for (auto [value, own] : counters) {
            const float x = numberAt(*value);
            const float y = rectOf(value->gameObject()).center().y;
            const auto distance = [x, y](const GameObject* icon) {
                const Rect r = rectOf(*icon);
                const float dx = std::max({r.xMin() - x, 0.0f, x - r.xMax()});
                const float dy = std::max({r.yMin() - y, 0.0f, y - r.yMax()});
                return std::sqrt(dx * dx + dy * dy);
            };
            for (const GameObject* icon : icons) {
                if (icon == own || !shown(icon)) continue;
                EXPECT_LT(distance(own), distance(icon)) << value->gameObject().name() << " reads with " << icon->name();
            }
        }
    }
};

TEST_F(CoinCounters, TheRunsAndTheWalletsCoinsReadAsTheirOwnOnThePanelAndInAContinuedRun) {
    startRun();
    ScoreManager::instance->setCurCoins(6);
    crashInto(Type::Wall);
    eachCounterReadsAsItsOwn();
    collect();
    engine().ads().setNextOutcome(AdsService::Outcome::Finished);
    ASSERT_TRUE(tap("rewardedBtnToContinue"));
    stepSeconds(1.0f);
    ASSERT_TRUE(live());
    eachCounterReadsAsItsOwn();
}

// What a player sees of an offer: open, the button takes a tap and it and its caption read
// fully; closed, it takes none and both are faded.
bool looksOpen(GameObject* offer) {
    const Button* b = offer->getComponent<Button>();
    const Text* caption = offer->getComponentInChildren<Text>();
    return b->interactable() && b->currentTint().a == 1 && caption->color().a == 1;
}
bool looksClosed(GameObject* offer) {
    const Button* b = offer->getComponent<Button>();
    const Text* caption = offer->getComponentInChildren<Text>();
    return !b->interactable() && b->currentTint().a < 1 && caption->color().a < 1;
}

TEST_F(EndOfRunTest, EachOfferLooksAndIsClosedUntilItCanAct) {
    presetInts.push_back({"Settings.Coins", 100});
    startRun();
    crashInto(Type::Wall);
    engine().ads().setNextOutcome(AdsService::Outcome::Finished);
    EXPECT_TRUE(looksClosed(panel().rewardedButtonToContinue)) << "continue waits for the coins";
    ASSERT_TRUE(tap("rewardedBtnToContinue"));
    stepSeconds(1.0f);
    EXPECT_EQ(events("ShowAdsToContonueRun"), 0);
    EXPECT_TRUE(shown(cm().scoreCanvasObject));

    ASSERT_TRUE(tap("collectBtn"));
    EXPECT_TRUE(looksClosed(panel().rewardedButtonToContinue)) << "and then for the way on";
    stepSeconds(2.5f);
    ASSERT_TRUE(shown(cm().homeButton));
    EXPECT_TRUE(looksOpen(panel().rewardedButtonToContinue));
    ASSERT_TRUE(tap("rewardedBtnToContinue"));
    stepSeconds(6.0f);  // the continue shield wears off
    ASSERT_TRUE(live());

    ScoreManager::instance->setCurCoins(4);
    crashInto(Type::Wall);
    EXPECT_TRUE(looksClosed(panel().rewardedButton)) << "nothing to double before the coins are in";
    ASSERT_TRUE(tap("rewardedBtn"));
    stepSeconds(1.0f);
    EXPECT_EQ(events("ShowAdsToX2"), 0);
    ASSERT_TRUE(tap("collectBtn"));
    EXPECT_TRUE(looksOpen(panel().rewardedButton)) << "the doubling opens with the collection";
    stepSeconds(2.5f);
    ASSERT_TRUE(tap("rewardedBtn"));
    stepSeconds(3.0f);
    EXPECT_EQ(saved().coins(), 108);
}

struct RecordCase {
    int best, score, savedBest, reports;
};

class NewRecord : public EndOfRunTest, public testing::WithParamInterface<RecordCase> {};

TEST_P(NewRecord, IsReportedOnlyBeyondAnEstablishedBest) {
    const RecordCase& c = GetParam();
    presetInts.push_back({"Settings.BestScore", c.best});
    startRun();
    place(Type::Wall, 0, 20);
    stepSeconds(1.0f);
    ASSERT_FALSE(live());
    // The run's distance, counted while the panel is still to come.
    RoadGenerator::instance()->steps = static_cast<float>(c.score);
    ScoreManager::instance->setCurScore(c.score);
    stepSeconds(1.2f);
    ASSERT_TRUE(shown(cm().scoreCanvasObject));
    EXPECT_EQ(panel().score->text(), std::to_string(c.score));
    EXPECT_EQ(saved().bestScore(), c.savedBest);
    EXPECT_EQ(events("NewRecord"), c.reports);
    EXPECT_EQ(gm().needShowBestScoreAnim, c.savedBest != c.best);
}

// A new player's first records are kept but not reported; a score equal to the best is none.
INSTANTIATE_TEST_SUITE_P(Scores, NewRecord,
                         testing::Values(RecordCase{200, 250, 250, 0}, RecordCase{201, 202, 202, 1},
                                         RecordCase{300, 300, 300, 0}, RecordCase{300, 120, 300, 0}));

}  // namespace
}  // namespace lh
