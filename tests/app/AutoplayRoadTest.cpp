// The autoplay bot at its expert setting against each obstacle set alone, from each lane, at
// every speed the road's ramp reaches, and against the cats' bombs at every speed: it gets
// through all of them. The sets and the speeds come from the content, so a new set or a new ramp
// is covered as soon as it is in data/.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/Autoplay.h"
#include "content/GameScene.h"
#include "content/RunContent.h"
#include "dog/DogController.h"
#include "dog/SwipeController.h"
#include "game/GameFixture.h"
#include "run/CatsManager.h"
#include "run/PoolManager.h"

namespace lh {
namespace {

const RunContent& content() {
    static RunContent c;
    static bool loaded = [] {
        std::string error;
        return c.load(defaultContentDir(), error);
    }();
    (void)loaded;
    return c;
}

// How far a set reaches along the road from its origin.
float lengthOf(const std::string& name) {
    float z = 0;
    for (const auto* list : {&content().startSets(), &content().sets()})
        for (const auto& s : *list)
            if (s.name == name)
                for (const auto& item : s.items) z = std::max(z, item.z + item.gap * static_cast<float>(item.count));
    return z;
}

std::vector<std::string> setNames() {
    std::vector<std::string> names;
    for (const auto& s : content().startSets()) names.push_back(s.name);
    for (const auto& s : content().sets()) names.push_back(s.name);
    return names;
}

// The speeds a run takes: 50 when it starts, then the ramp's steps of 5 % of the configured speed
// up to the ceiling, in the road's own float arithmetic.
std::vector<float> rampSpeeds() {
    std::vector<float> v{50.0f};
    const float step = content().roadSpeed() * 0.05f;
    while (step > 0 && v.back() < content().maxSpeed()) v.push_back(std::min(v.back() + step, content().maxSpeed()));
    return v;
}

class AutoplayRoad : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        presetLessonsDone();
    }

    // A lesson-free player of `dog` starts a run and the bot takes the pointer.
    void startRun(PlayerSettings::Dog dog) {
        presetInts.push_back({"Custom.CurrentDog", static_cast<int>(dog)});
        presetInts.push_back({"Shop.Dogs", 15});
        startGame();
        AutoplayOptions o;
        o.runs = 0;
        bot.emplace(o, out);
        ASSERT_TRUE(bot->ready()) << bot->error();
        gm().startGame();
        for (int i = 0; i < 120 && !SwipeController::instance()->enabled(); ++i) play();
        ASSERT_TRUE(SwipeController::instance()->enabled());
    }

    void play(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            bot->beforeFrame(engine());
            // The ramp is held where the case put it.
            if (holdSpeed > 0) {
                RoadGenerator::instance()->speed = holdSpeed;
                RoadGenerator::instance()->prevTime = engine().time().time();
            }
            step();
        }
    }

    bool crashed() const { return !SwipeController::instance()->enabled(); }

    // A fresh run for each case, as a player starts one (after a crash, once its panel is up),
    // past the presentation of a new best.
    void freshRun() {
        holdSpeed = 0;
        if (crashed())
            for (int i = 0; i < 120 && !shown(cm().scoreCanvasObject); ++i) play();
        gm().needShowBestScoreAnim = false;
        gm().gotoMainMenu();
        gm().startGame();
        for (int i = 0; i < 120 && !SwipeController::instance()->enabled(); ++i) play();
    }

    // Empties the road, holds the speed, and lets the bot settle in `lane` (the test moves the
    // dog there; the bot only steers from then on).
    void ready(float speed, int lane) {
        // A run wears the player down: a fresh one every few cases keeps the expert fresh, as
        // a set met early in a run finds it.
        if (crashed() || engine().time().time() - runStart > kFreshSeconds) {
            freshRun();
            runStart = engine().time().time();
        }
        clearRoad();
        holdSpeed = speed;
        gm().dog->setDesiredPos(Vec3(AutoplaySight::laneX(lane), 0, 0));
        play(30);
    }

    // Lays a copy of the set `name` on the road with its origin `z` ahead.
    GameObject* lay(const std::string& name, float z) {
        WallGenerator* wg = WallGenerator::instance();
        GameObject* set = PoolManager::getObject(name, Vec3(0, 0, z), identityQuat());
        if (!set) return nullptr;
        set->transform().setParent(&wg->transform(), true);
        wg->walls.emplace_back(set);
        return set;
    }

    static constexpr float kFreshSeconds = 20;
    std::optional<Autoplay> bot;
    std::ostringstream out;
    float holdSpeed = 0;
    float runStart = 0;
};

using SetAndDog = std::tuple<std::string, int>;
class AutoplaySet : public AutoplayRoad, public testing::WithParamInterface<SetAndDog> {};

TEST_P(AutoplaySet, TheExpertGetsThroughItFromEveryLaneAtEverySpeed) {
    const std::string name = std::get<0>(GetParam());
    const auto dog = static_cast<PlayerSettings::Dog>(std::get<1>(GetParam()));
    startRun(dog);
    if (HasFatalFailure()) return;
    std::vector<std::string> failures;
    const float behind = -lengthOf(name) - 10;
    for (float speed : rampSpeeds())
        for (int lane = 0; lane < 3; ++lane) {
            ready(speed, lane);
            // Far enough ahead for the bot to see it a second before its first row arrives, as
            // the nearest a set is laid behind another.
            GameObject* set = lay(name, 20 + speed * 1.0f);
            ASSERT_NE(set, nullptr) << name;
            for (int i = 0; i < 600 && set->transform().position().z > behind && !crashed(); ++i) play();
            if (!crashed()) continue;
            failures.push_back("at " + std::to_string(speed) + " from lane " + std::to_string(lane));
        }
    EXPECT_TRUE(failures.empty()) << name << " stopped the " << PlayerSettings::dogName(dog) << " "
                                  << failures.size() << " times, first " << (failures.empty() ? "" : failures.front());
}

INSTANTIATE_TEST_SUITE_P(EachSet, AutoplaySet, testing::Combine(testing::ValuesIn(setNames()), testing::Range(0, 4)),
                         [](const testing::TestParamInfo<SetAndDog>& p) {
                             return std::get<0>(p.param) +
                                    PlayerSettings::dogName(static_cast<PlayerSettings::Dog>(std::get<1>(p.param)));
                         });

TEST_F(AutoplayRoad, TheExpertGetsThroughTheCatsBombsAtEverySpeed) {
    startRun(PlayerSettings::Dog::Bulldog);
    std::vector<float> failed;
    for (float speed : rampSpeeds()) {
        freshRun();
        runStart = engine().time().time();
        ready(speed, 1);
        CatsManager::instance->createCats();
        // The whole visit: the walk in, the bombing while the road is clear, the walk away.
        std::size_t thrown = 0;
        for (int i = 0; i < 60 * 16 && !crashed(); ++i) {
            play();
            thrown = std::max(thrown, CatsManager::instance->bombs.size());
        }
        EXPECT_GE(thrown, 6u) << "at " << speed;
        if (crashed()) failed.push_back(speed);
    }
    EXPECT_TRUE(failed.empty()) << "crashed at " << failed.size() << " speeds, first "
                                << (failed.empty() ? 0 : failed.front());
}

TEST_F(AutoplayRoad, APausedRunIsPlayedOnFromThePausePanel) {
    // The window pauses the game when it loses the focus; the bot presses play on the panel.
    startRun(PlayerSettings::Dog::Bulldog);
    gm().pause();
    ASSERT_TRUE(shown(cm().pausePanel));
    play(90);
    EXPECT_FALSE(shown(cm().pausePanel));
    EXPECT_EQ(engine().time().timeScale(), 1.0f);
    EXPECT_TRUE(SwipeController::instance()->enabled()) << "the same run goes on";
}

}  // namespace
}  // namespace lh
