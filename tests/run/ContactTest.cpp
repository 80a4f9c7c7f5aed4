// Contacts on the road in the real scene: what a shield, a worn device, a laser, a clearing
// volume, a coin and a shield icon each do when another body enters them, and when a contact
// with the dog counts at all. Obstacles are placed on the emptied road or touched directly.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "devices/CustomDog.h"
#include "dog/DogController.h"
#include "dog/SwipeController.h"
#include "game/GameFixture.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "progress/MainCanvasController.h"
#include "progress/ScoreManager.h"
#include "run/CoinController.h"
#include "run/FireExplosionController.h"
#include "run/HitboxDestroyer.h"
#include "run/LaserController.h"
#include "run/RoadGenerator.h"
#include "run/ShieldIconController.h"
#include "run/WallController.h"
#include "run/WallGenerator.h"

namespace lh {
namespace {

using Type = WallController::Type;

// Plays the real scene from the menu into a run, then empties the road so that each test meets
// just the obstacles it creates. Some tests let bodies meet through movement, others call
// onContactEnter directly to get one exact contact. Whether the run is still on is read from the
// swipe input, which is off in the menu and after a crash.
class ContactTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        presetLessonsDone();
    }
    // The values are queued as presets, so the tests call this before startRun, which is what
    // starts the game.
    void wear(const char* slot) {
        presetInts.push_back({std::string("Custom.Bulldog.") + slot, 0});
        presetInts.push_back({std::string("Shop.Bulldog.") + slot, 1});
    }

    DogController& dog() { return *gm().dog; }
    bool live() { return SwipeController::instance()->enabled(); }
    RoadGenerator& road() { return *RoadGenerator::instance(); }

    // Brings the game to a live run on an empty road. Walls already placed are switched off and
    // forgotten, and new ones are stopped, as are shield icons. After the 1.1 s wait the swipe
    // input must be on. A failed ASSERT in here ends this helper alone, not the test that called
    // it.
    void startRun() {
        startGame();
        ASSERT_TRUE(press("playButton"));
        WallGenerator* wg = WallGenerator::instance();
        wg->createWalls = false;
        for (auto& w : wg->walls)
            if (GameObject* o = w.get()) o->setActive(false);
        wg->walls.clear();
        // Clearing the prefab keeps new icons from appearing, while the line after it hides one
        // that is already there. Tests that need the prefab must use startGame instead.
        road().shieldIconPrefab = nullptr;
        if (GameObject* icon = road().shieldIconObject.get()) icon->setActive(false);
        stepSeconds(1.1f);
        ASSERT_TRUE(live());
    }

    // Takes the first active object tagged Player that has a collider. It throws when there is
    // none, because a reference has nothing empty to return.
    Collider& dogVolume() {
        for (GameObject* o : engine().scene().objects())
            if (o && o->activeInHierarchy() && o->compareTag("Player"))
                if (auto* c = o->getComponent<Collider>()) return *c;
        throw std::runtime_error("no dog volume");
    }

    // Looks through the scene's own obstacles for one to copy. Walls come in several kinds, so for
    // them the name must be TallWall as well. Returns null when the scene holds no such obstacle,
    // and the caller then builds its own shape.
    WallController* model(Type type) {
        std::vector<WallController*> all;
        engine().scene().findAllOfType<WallController>(all, true);
        for (WallController* w : all)
            if (w->type == type && (type != Type::Wall || w->gameObject().name() == "TallWall")) return w;
        return nullptr;
    }

    // An obstacle standing still at a world point, shaped like the content's own.
    WallController* obstacle(Type type, const Vec3& at) {
        Scene& s = engine().scene();
        GameObject* o = s.createObject("Probe");
        o->transform().setPosition(at);
        WallController* wc = nullptr;
        // Tag, scale, box size and effects come from a real obstacle, so contacts behave as they
        // do in the game. Without a model the result is tagged as a bomb with a round volume,
        // whatever type was asked for. The model must have a BoxCollider, since its size is read
        // without a check.
        if (WallController* m = model(type)) {
            o->setTag(m->gameObject().tag());
            o->transform().setLocalScale(m->transform().localScale());
            o->addComponent<BoxCollider>()->size = m->gameObject().getComponent<BoxCollider>()->size;
            wc = o->addComponent<WallController>();
            wc->wallDestroyPrefab = m->wallDestroyPrefab;
            wc->rockParticlesPrefab = m->rockParticlesPrefab;
            wc->neonMaterial = m->neonMaterial;
        } else {
            o->setTag("Bomb");
            o->addComponent<SphereCollider>()->radius = 1.2f;
            wc = o->addComponent<WallController>();
        }
        wc->type = type;
        return wc;
    }
    // An obstacle travelling with the road, `ahead` units in front of the dog in its lane,
    // across the standing dog's volume.
    WallController* ahead(Type type, float distance) {
        // The distance is measured from the front face of the dog's volume, not from its centre,
        // and the obstacle is centred on that volume in x and y so that the two are sure to
        // overlap as it passes.
        const Bounds b = dogVolume().worldBounds();
        WallGenerator* wg = WallGenerator::instance();
        GameObject* set = engine().scene().createObject("ProbeSet");
        set->transform().setParent(&wg->transform(), true);
        set->transform().setPosition(Vec3(0, 0, b.max.z + distance));
        WallController* wc = obstacle(type, Vec3(b.center().x, b.center().y, b.max.z + distance));
        wc->transform().setParent(&set->transform(), true);
        // Adding the set to the generator's list is what makes it travel with the road; an
        // obstacle made by obstacle() alone stays where it was put. The set is parented with its
        // world position kept, as is the obstacle inside it.
        wg->walls.emplace_back(set);
        return wc;
    }

    // A body with this tag and a small volume, at a point.
    Collider& body(const char* tag, const Vec3& at = Vec3(0, -50, 0)) {
        GameObject* o = engine().scene().createObject(std::string("Body") + tag);
        o->setTag(tag);
        o->transform().setPosition(at);
        return *o->addComponent<SphereCollider>();
    }

    // Creates the shot straight from the dog's prefab, so no device has to be worn and the start
    // point is free to choose.
    GameObject* shoot(const Vec3& from) {
        return engine().scene().instantiate(*dog().laserPrefab, from, identityQuat());
    }

    int logCount(const std::string& line) {
        int n = 0;
        for (const auto& l : engine().log().lines()) n += l == line;
        return n;
    }
};

// obstacleStays tells whether the obstacle is still active after the dog has passed it, and
// okLines how many log lines reading exactly OK the pass must leave.
struct ShieldCase {
    Type type;
    bool obstacleStays;
    int okLines;
};

class ShieldContact : public ContactTest, public testing::WithParamInterface<ShieldCase> {};

TEST_P(ShieldContact, TheDogPassesAndTheShieldBreaksOnlyWalls) {
    const ShieldCase& c = GetParam();
    startRun();
    dog().createShield();
    step();
    ASSERT_TRUE(dog().shieldController);
    // The obstacle has 20 units to cover in the one second below, so the road must run faster than
    // 20 units a second for the two to meet.
    WallController* wc = ahead(c.type, 20);
    Weak<GameObject> obj(&wc->gameObject());
    stepSeconds(1.0f);
    EXPECT_TRUE(live()) << "a shielded dog is not hurt";
    // The handle covers both ways an obstacle can go: destroyed, which empties it, or switched off
    // and kept for reuse.
    EXPECT_EQ(obj && obj->activeInHierarchy(), c.obstacleStays);
    EXPECT_EQ(logCount("OK"), c.okLines);
}

INSTANTIATE_TEST_SUITE_P(Obstacles, ShieldContact,
                         testing::Values(ShieldCase{Type::Wall, false, 0},
                                         ShieldCase{Type::CrossRoad, true, 1},
                                         ShieldCase{Type::Bomb, true, 0}));

TEST_F(ContactTest, TwoPartsOfTheDogEnteringOneWallCountOnce) {
    wear("Helmet");
    wear("RoboLegs");
    startRun();
    CustomDog* outfit = gm().customDog();
    ASSERT_TRUE(outfit->deviceObject[0]);
    ASSERT_TRUE(outfit->deviceObject[1]);
    WallController* wall = obstacle(Type::Wall, Vec3(0, 4, 60));
    // The dog has more than one volume, and two of them can enter the same wall. Calling the
    // handler twice stands for that. If the second call counted, it would cost the device in slot
    // 1 as well.
    wall->onContactEnter(dogVolume());
    wall->onContactEnter(dogVolume());
    EXPECT_FALSE(outfit->deviceObject[0]) << "the helmet took the hit";
    EXPECT_TRUE(outfit->deviceObject[1]) << "the legs were not asked again";
    EXPECT_TRUE(live());
}

TEST_F(ContactTest, NoContactWithTheDogCountsOutsideALiveRun) {
    startGame();  // the main menu: the swipe input is off
    for (Type t : {Type::Wall, Type::CrossRoad, Type::Bomb}) {
        WallController* wc = obstacle(t, Vec3(0, 4, 60));
        wc->onContactEnter(dogVolume());
        EXPECT_FALSE(wc->isTriggered) << WallController::typeName(t);
    }
    // A crash shows its score screen with a delay, so time has to pass before its absence means
    // anything.
    stepSeconds(1.5f);
    EXPECT_FALSE(shown(cm().scoreCanvasObject));
    EXPECT_EQ(gm().state, GameManager::State::MainMenu);
}

TEST_F(ContactTest, WithWallsSwitchedOffTheDogIsSafeButLasersStillBreakWalls) {
    startRun();
    WallGenerator::instance()->wallIsEnabled = false;
    for (Type t : {Type::Wall, Type::CrossRoad, Type::Bomb}) {
        WallController* wc = obstacle(t, Vec3(0, 4, 60));
        wc->onContactEnter(dogVolume());
        EXPECT_FALSE(wc->isTriggered) << WallController::typeName(t);
    }
    EXPECT_TRUE(live());

    WallController* wall = obstacle(Type::Wall, Vec3(0, 4, 30));
    // The shot starts 10 units in front of the wall. The switch protects the dog from obstacles,
    // but it must not stop a laser from breaking one.
    shoot(Vec3(0, 2, 20));
    stepSeconds(0.5f);
    EXPECT_FALSE(wall->gameObject().activeInHierarchy());
}

// The two flags are separate because the shot and the obstacle are each checked for survival,
// although in all three cases here they share the same fate.
struct LaserCase {
    Type type;
    bool laserFliesOn;
    bool obstacleStays;
};

class LaserContact : public ContactTest, public testing::WithParamInterface<LaserCase> {};

TEST_P(LaserContact, WallsAndBombsGoWithTheShotCrossroadsLetItPass) {
    const LaserCase& c = GetParam();
    startRun();
    road().speed = 0;  // a still road: only the shot moves
    // Both are placed at x 20, away from the dog, so a contact with the dog cannot decide the
    // outcome.
    WallController* wc = obstacle(c.type, Vec3(20, 2, 30));
    Weak<GameObject> target(&wc->gameObject());
    Weak<GameObject> laser(shoot(Vec3(20, 2, 20)));
    // At 50 units a second the shot covers the 10 units in 0.2 s and is about 15 units past the
    // target after 0.5 s. That is well within its lifetime, so a missing shot was used up by the
    // contact.
    stepSeconds(0.5f);
    EXPECT_EQ(static_cast<bool>(laser), c.laserFliesOn);
    EXPECT_EQ(target && target->activeInHierarchy(), c.obstacleStays);
    EXPECT_TRUE(live());
}

INSTANTIATE_TEST_SUITE_P(Obstacles, LaserContact,
                         testing::Values(LaserCase{Type::Wall, false, false},
                                         LaserCase{Type::Bomb, false, false},
                                         LaserCase{Type::CrossRoad, true, true}));

TEST_F(ContactTest, AShotAfterTheCrashFliesOnAtFiftyForItsTwoAndAHalfSeconds) {
    startRun();
    road().speed = 0;
    GameObject* shot = shoot(Vec3(30, 2, 0));
    Weak<GameObject> laser(shot);
    // One frame runs before the start position is read, so the measured second holds nothing but
    // steady flight.
    step();
    const float z0 = shot->transform().position().z;
    stepSeconds(1.0f);
    EXPECT_NEAR(shot->transform().position().z - z0, 50.0f, 1.0f);
    // This brings the flight to just over 2.6 s, past the 2.5 s lifetime. From here on the handle
    // is checked, since the raw pointer may no longer be valid.
    stepSeconds(1.6f);
    EXPECT_FALSE(laser);
}

TEST_F(ContactTest, ACoinGoesToTheDogOnlyAndFliesToTheCounter) {
    startRun();
    GameObject* coinObj = engine().scene().createObject("Coin");
    coinObj->transform().setPosition(Vec3(0, -40, 0));
    auto* coin = coinObj->addComponent<CoinController>();
    coinObj->addComponent<SphereCollider>();
    step();
    const int before = ScoreManager::instance->curCoins;

    // The coin lies at y -40, far below the dog, so these two direct calls are the contacts it
    // gets.
    coin->onContactEnter(body("Shield"));
    EXPECT_TRUE(coinObj->activeInHierarchy()) << "the shield does not collect";
    coin->onContactEnter(dogVolume());
    EXPECT_FALSE(coinObj->activeInHierarchy());
    // No frame has run since the contact, so the counter goes up in the contact itself and does
    // not wait for the flying icon to arrive.
    EXPECT_EQ(ScoreManager::instance->curCoins, before + 1);
    int flying = 0;
    for (GameObject* c : cm().canvas->children()) flying += c->name() == "CoinIconFlying";
    EXPECT_EQ(flying, 1);
}

TEST_F(ContactTest, AShieldIconShieldsTheDogAndClearsWhatElseItMeets) {
    startRun();
    GameObject* iconObj = engine().scene().createObject("ShieldIcon");
    iconObj->transform().setPosition(Vec3(0, -40, 0));
    auto* icon = iconObj->addComponent<ShieldIconController>();
    step();

    Collider& laser = body("Laser");
    Collider& clearer = body("HitboxDestroyer");
    Collider& lesson = body("TutorialHitbox");
    Collider& item = body("Untagged");
    // The handle is taken before the contact because the body is destroyed by it, and the item
    // reference must not be used after the next step.
    Weak<GameObject> itemHandle(&item.gameObject());
    // The icon itself has to survive all four contacts, since the same pointer is used again for
    // the dog below.
    for (Collider* c : {&laser, &clearer, &lesson, &item}) icon->onContactEnter(*c);
    step();
    EXPECT_TRUE(laser.gameObject().activeInHierarchy());
    EXPECT_TRUE(clearer.gameObject().activeInHierarchy());
    EXPECT_TRUE(lesson.gameObject().activeInHierarchy());
    EXPECT_FALSE(itemHandle) << "whatever else lies under the icon is cleared";

    Weak<GameObject> iconHandle(iconObj);
    icon->onContactEnter(dogVolume());
    // The icon is destroyed by the dog's contact, and the step lets that take effect before its
    // handle is checked.
    step();
    EXPECT_FALSE(iconHandle);
    EXPECT_TRUE(dog().shieldController);
}

TEST_F(ContactTest, AShieldIconLeftOnTheRoadClearsNothingInTheMenu) {
    // A run that ends beside a shield icon leaves it where it is; the menu's stroking area
    // (and the cyber box crate on the street) then come on around it. The icon clears what it
    // meets on the road in a run only: in the menu it took the stroking area away, which the
    // next run's start then reached through a dangling pointer.
    startGame();
    // startGame is used here and not startRun, because startRun clears the icon prefab that this
    // test places.
    GameObject* area = gm().objectSwipeDetector;
    ASSERT_TRUE(shown(area));
    Weak<GameObject> areaHandle(area);
    GameObject* crate = engine().scene().find("CyberBox");
    Weak<GameObject> crateHandle(crate);
    for (GameObject* at : {area, crate}) {
        // The crate may not be in the scene; in that case the stroking area alone is tested.
        if (!at) continue;
        ASSERT_TRUE(road().shieldIconPrefab);
        engine().scene().instantiate(*road().shieldIconPrefab, at->transform().position(), identityQuat());
        // The icon is placed right on top of the object, and three frames give the overlap time to
        // be reported as a contact.
        step(3);
    }
    EXPECT_TRUE(areaHandle && shown(areaHandle.get())) << "the stroking area is still there";
    if (crate) {
        EXPECT_TRUE(crateHandle) << "and so is the cyber box";
    }
    ASSERT_TRUE(press("playButton"));
    stepSeconds(1.2f);
    EXPECT_TRUE(live()) << "the next run starts";
}

TEST_F(ContactTest, AClearingVolumeSparesTheRunsActorsAndClearsTheRest) {
    // The game stays in the menu, so clearing does not depend on a live run.
    startGame();
    GameObject* volume = engine().scene().createObject("Clearer");
    auto* clearer = volume->addComponent<HitboxDestroyer>();
    struct Case {
        const char* tag;
        bool spared;
    };
    // The first seven tags are spared, and anything else goes, including an ordinary wall and an
    // object with no tag of its own. A new kind of actor that must survive a clearing volume needs
    // a place in the spared group.
    for (const Case& c : {Case{"Laser", true}, Case{"Player", true}, Case{"FireExplosion", true},
                          Case{"CrossRoad", true}, Case{"TutorialHitbox", true}, Case{"Shield", true},
                          Case{"Bomb", true}, Case{"Wall", false}, Case{"Untagged", false}}) {
        Collider& b = body(c.tag);
        clearer->onContactEnter(b);
        // There is no frame between the contact and this check, so a cleared object has to be
        // switched off at once and not merely marked for later removal.
        EXPECT_EQ(b.gameObject().activeInHierarchy(), c.spared) << c.tag;
    }
}

TEST_F(ContactTest, AHologramWallTurnsNeonThenGoesOutWithItsOwnLook) {
    startRun();
    WallController* wall = obstacle(Type::Wall, Vec3(0, 4, 60));
    if (!wall->neonMaterial) wall->neonMaterial = std::make_shared<Material>("neon");
    const MaterialRef own = std::make_shared<Material>("brick");
    // The renderer is added after the wall's own component, so the wall has to gather its
    // renderers later than its creation for this one to change.
    auto* self = wall->gameObject().addComponent<MeshRenderer>();
    self->setSharedMaterial(own);
    // A switched-off part is not collected, so it keeps its look throughout.
    GameObject* off = engine().scene().createObject("OffPart");
    off->transform().setParent(&wall->transform(), false);
    auto* offRenderer = off->addComponent<MeshRenderer>();
    offRenderer->setSharedMaterial(own);
    off->setActive(false);

    wall->onContactEnter(dogVolume());
    EXPECT_FALSE(live()) << "no device: the run ends";
    // Materials are compared as shared pointers: the wall must put on this very neon material, and
    // later put back the very same original.
    EXPECT_EQ(self->sharedMaterial(), wall->neonMaterial);
    EXPECT_EQ(offRenderer->sharedMaterial(), own);
    stepSeconds(1.0f);
    EXPECT_TRUE(wall->gameObject().activeInHierarchy()) << "the hologram shows for 1.2 s";
    // 1.3 s have now passed since the contact, just beyond the 1.2 s the hologram lasts.
    stepSeconds(0.3f);
    EXPECT_FALSE(wall->gameObject().activeInHierarchy());
    // The wall is switched off and not destroyed, so its renderer can still be read here.
    EXPECT_EQ(self->sharedMaterial(), own) << "a pooled wall looks normal on its next use";
}

TEST_F(ContactTest, FireTravelsWithTheRoad) {
    startRun();
    GameObject* fire = engine().scene().createObject("Fire");
    fire->addComponent<FireExplosionController>();
    // The fire starts 100 units ahead and belongs to no wall set, so its own controller has to
    // move it towards the dog, along falling z.
    fire->transform().setPosition(Vec3(0, 0, 100));
    step();
    const float speed = road().speed;
    const float z0 = fire->transform().position().z;
    stepSeconds(1.0f);
    // The road speed is read once, before the measured second. The tenth of slack leaves room for
    // that speed to change on the way: at a speed of 50, a distance between 45 and 55 would pass.
    EXPECT_NEAR(z0 - fire->transform().position().z, speed, speed * 0.1f);
}

}  // namespace
}  // namespace lh
