// Object pools: filled at set-up, first free copy handed out, growth by one, return by
// deactivation, direct children back on at every hand-out, the first part of a name wins.
#include "RunFixture.h"
#include "platform/Animator.h"
#include "run/ObjectPooling.h"

namespace lh {
namespace {

using PoolTest = RunFixture;

// Copies of all parts share one parent, here 3 + 2 = 5, while each pool's own list holds only its
// part's copies. Parts are filled in list order, which is why the first child is a "Seg".
TEST_F(PoolTest, SetUpFillsInactiveNamedCopiesUnderPool) {
    build({{"Seg", 3}, {"Empty", 2}});
    GameObject* pool = PoolManager::objectsParent();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->name(), "Pool");
    ASSERT_EQ(pool->children().size(), 5u);
    for (GameObject* c : pool->children()) EXPECT_FALSE(c->activeSelf());
    EXPECT_EQ(pool->children()[0]->name(), "Seg");
    EXPECT_EQ(PoolManager::pools()[0].pool->objects().size(), 3u);
}

TEST_F(PoolTest, PartWithoutTemplateGetsNoPoolAndUnknownNamesYieldNone) {
    EXPECT_EQ(PoolManager::getObject("Seg", Vec3(0), identityQuat()), nullptr);  // before set-up
    build({});
    // A part with no template keeps its entry in the list but its pool stays null. A lookup can
    // therefore fail in two ways, with a part that has no pool or with no part at all, and both
    // must give null.
    PoolManager::initialize({{"NoTemplate", nullptr, 2, nullptr}});
    EXPECT_EQ(PoolManager::pools()[0].pool, nullptr);
    EXPECT_EQ(PoolManager::getObject("NoTemplate", Vec3(0), identityQuat()), nullptr);
    EXPECT_EQ(PoolManager::getObject("Nothing", Vec3(0), identityQuat()), nullptr);
}

TEST_F(PoolTest, HandsOutFirstFreeCopyAndGrowsByOneWhenAllAreBusy) {
    build({{"Seg", 2}});
    GameObject* a = PoolManager::getObject("Seg", Vec3(1, 2, 3), yawDeg(180));
    GameObject* b = PoolManager::getObject("Seg", Vec3(0), identityQuat());
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_NEAR(a->transform().position().z, 3, 1e-5);
    // Both copies are in use, so this request makes a third. It keeps the plain part name, and the
    // pool owns it from then on.
    GameObject* c = PoolManager::getObject("Seg", Vec3(0), identityQuat());
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    EXPECT_EQ(c->name(), "Seg");
    EXPECT_EQ(PoolManager::pools()[0].pool->objects().size(), 3u);

    // Returned by deactivation (by any means): the first free copy comes back.
    b->getComponent<PoolObject>()->returnToPool();
    // b went back before a, yet a is handed out first: the search follows the list, not the order
    // of return.
    a->setActive(false);
    EXPECT_EQ(PoolManager::getObject("Seg", Vec3(0), identityQuat()), a);
    EXPECT_EQ(PoolManager::getObject("Seg", Vec3(0), identityQuat()), b);
}

TEST_F(PoolTest, HandOutSwitchesDirectChildrenBackOnButNotDeeperOnes) {
    build({{"Seg", 1}});
    GameObject* a = PoolManager::getObject("Seg", Vec3(0), identityQuat());
    GameObject* childA = a->findChild("childA");
    GameObject* grand = a->findDescendant("grandchild");
    childA->setActive(false);  // a collected coin
    grand->setActive(false);   // something deeper
    a->getComponent<PoolObject>()->returnToPool();
    EXPECT_EQ(PoolManager::getObject("Seg", Vec3(0), identityQuat()), a);
    EXPECT_TRUE(childA->activeSelf());
    // Whatever is switched off below the first level stays off when the copy is reused, so a part
    // that must reappear has to be a direct child or be switched on by other code.
    EXPECT_FALSE(grand->activeSelf());
}

TEST_F(PoolTest, FirstPartOfANameWinsAndGrowthCopiesTheTemplateNotTheCopy) {
    tmpl("Twin");
    const ObjectTemplate* other = tmpl("Twin");  // same name, a different template
    build({});
    // Each part has a single copy, so the second request below has to grow a pool instead of
    // finding a free copy.
    PoolManager::initialize({{"Twin", templates[0].get(), 1, nullptr}, {"Twin", other, 1, nullptr}});
    GameObject* a = PoolManager::getObject("Twin", Vec3(0), identityQuat());
    // Altered before the pool grows: if the new copy were cloned from this one, its childA would
    // be off too.
    a->findChild("childA")->setActive(false);
    GameObject* b = PoolManager::getObject("Twin", Vec3(0), identityQuat());
    EXPECT_EQ(a->sourceTemplate(), templates[0].get());
    EXPECT_EQ(b->sourceTemplate(), templates[0].get());
    EXPECT_TRUE(b->findChild("childA")->activeSelf());
    // The second part of the same name is not used even when the first has run out.
    EXPECT_EQ(PoolManager::pools()[1].pool->objects().size(), 1u);
}

TEST_F(PoolTest, PooledAnimatorIsInPlaybackModeAndCopiesWakeOnceWhenMade) {
    // Every copy gets its own Counter, but all of them add to the one integer owned by the test.
    struct Counter : Component {
        int* enables;
        explicit Counter(int* e) : enables(e) {}
        void onEnable() override { ++*enables; }
    };
    int enables = 0;
    templates.push_back(std::make_unique<ObjectTemplate>("Anim", [&enables](Scene& s) {
        GameObject* o = s.createObject("Anim");
        o->addComponent<PoolObject>();
        o->addComponent<Animator>();
        o->addComponent<Counter>(&enables);
        return o;
    }));
    build({{"Anim", 2}});
    EXPECT_EQ(enables, 2);  // each copy set itself up as it was made
    GameObject* a = PoolManager::getObject("Anim", Vec3(0), identityQuat());
    EXPECT_TRUE(a->getComponent<Animator>()->playbackMode());
    // Two from making the copies and one from handing a copy out, so a hand-out runs onEnable
    // again.
    EXPECT_EQ(enables, 3);
}

}  // namespace
}  // namespace lh
