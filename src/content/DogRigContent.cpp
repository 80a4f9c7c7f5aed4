#include "content/DogRigContent.h"

#include <string>
#include <vector>

#include "content/DogContent.h"
#include "dog/BulldogScript.h"
#include "dog/DogColliderController.h"
#include "dog/DogController.h"
#include "dog/ShieldController.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "platform/Template.h"
#include "run/LaserController.h"

namespace lh {

namespace {

using Clip = std::shared_ptr<AnimationClip>;
using Mode = AnimatorCondition::Mode;

constexpr const char* kBone = "RootBone";  // below the moving body, where the dog's clips act
constexpr const char* kVolume = "PlayerVolume";
constexpr const char* kSpeed = "speedAnimation";
constexpr float kJumpLength = DogRigContent::kJumpLength;
constexpr float kDownLength = DogRigContent::kDuckLength;
constexpr float kDustLife = 1.5f;  // seconds of game time a puff stays

Clip clip(const char* name, float length, bool loop) {
    return std::make_shared<AnimationClip>(name, length, loop);
}

// A transform keeps whatever the last clip to move it wrote, so a clip that leaves one of the
// bone's channels alone would show it as the clip before left it: the crash's tilt in the menu
// and in every later run, the store's squat on the street. Each clip of the dog holds the
// channels it does not move at the rest pose.
void holdRestPose(AnimationClip& c) {
    using P = AnimationClip::Property;
    bool position = false, rotation = false, scale = false;
    for (const AnimationClip::Track& t : c.tracks) {
        if (t.path != kBone) continue;
        position |= t.property == P::Position;
        rotation |= t.property == P::Rotation || t.property == P::EulerRotation;
        scale |= t.property == P::Scale;
    }
    if (!position) c.positionTrack(kBone, {{0, Vec3(0)}});
    if (!rotation) c.eulerTrack(kBone, {{0, Vec3(0)}});
    if (!scale) c.scaleTrack(kBone, {{0, Vec3(1)}});
}

// Adds a trigger's transition from each listed state (or from any state when the list is empty).
void on(AnimatorController& c, const char* trigger, int to, std::vector<int> from = {}, bool self = false) {
    if (from.empty()) {
        AnimatorTransition& t = c.addTransition(AnimatorTransition::kAnyState, to);
        t.when(c.condition(trigger));
        t.canTransitionToSelf = self;
        return;
    }
    for (int f : from) c.addTransition(f, to).when(c.condition(trigger));
}

std::shared_ptr<AnimatorController> makeDogController() {
    auto c = std::make_shared<AnimatorController>("dog_rig");
    const char* triggers[] = {"run",
                              "jump",
                              "down",
                              "run_boom",
                              "run_destroy",
                              "pet",
                              "present",
                              "present_pose",
                              "upgrade_store",
                              "pet_huski",
                              "present_huski",
                              "present_pose_huski",
                              "upgrade_store_huski"};
    for (const char* t : triggers) c->addTrigger(t);
    c->addFloat(kSpeed, 1);

    // The menu: breathing on the spot.
    Clip present = clip("dog_rig_present", 2.0f, true);
    present->positionTrack(kBone, {{0, Vec3(0)}, {1.0f, Vec3(0, 0.12f, 0)}, {2.0f, Vec3(0)}});
    Clip pose = clip("dog_rig_present_pose", 1.6f, true);
    pose->eulerTrack(kBone, {{0, Vec3(0)}, {0.8f, Vec3(0, 0, 4)}, {1.6f, Vec3(0)}});
    Clip store = clip("dog_rig|upgrade_store", 2.0f, true);
    store->scaleTrack(kBone, {{0, Vec3(1, 0.88f, 1)}, {1.0f, Vec3(1, 0.9f, 1)}, {2.0f, Vec3(1, 0.88f, 1)}});
    Clip pet = clip("dog_rig|pet", 1.0f, false);
    pet->eulerTrack(kBone, {{0, Vec3(0)},
                            {0.25f, Vec3(0, 0, 8)},
                            {0.5f, Vec3(0, 0, -8)},
                            {0.75f, Vec3(0, 0, 8)},
                            {1.0f, Vec3(0)}});

    // The run: a bob per stride with a footstep at each.
    Clip run = clip("dog_rig|run", 0.4f, true);
    run->positionTrack(kBone, {{0, Vec3(0)},
                               {0.1f, Vec3(0, 0.35f, 0)},
                               {0.2f, Vec3(0)},
                               {0.3f, Vec3(0, 0.35f, 0)},
                               {0.4f, Vec3(0)}});
    run->addEvent(0.0f, "playRunSound");
    Clip jump = clip("dog_rig|jump", kJumpLength, false);
    jump->positionTrack(kBone, {{0, Vec3(0)},
                                {DogRigContent::kJumpFrom, Vec3(0, 3.2f, 0)},
                                {DogRigContent::kJumpTo, Vec3(0, 3.2f, 0)},
                                {kJumpLength, Vec3(0)}});
    jump->addEvent(0.0f, "playJumpSound");
    jump->addEvent(kJumpLength, "ShakeCam");  // the landing
    Clip down = clip("dog_rig|down", kDownLength, false);
    const Vec3 squat(1.1f, 0.45f, 1.1f);
    down->scaleTrack(kBone, {{0, Vec3(1)},
                             {DogRigContent::kDuckFrom, squat},
                             {DogRigContent::kDuckTo, squat},
                             {kDownLength, Vec3(1)}});
    down->addEvent(0.0f, "playDragSound");
    Clip boom = clip("dog_rig|RunBoom", 0.8f, false);
    boom->eulerTrack(kBone, {{0, Vec3(0)}, {0.3f, Vec3(-35, 0, 0)}, {0.8f, Vec3(-20, 0, 70)}});
    boom->positionTrack(kBone, {{0, Vec3(0)}, {0.3f, Vec3(0, 1.2f, 0)}, {0.8f, Vec3(0, 0.2f, 0)}});
    Clip broke = clip("dog_rig|run_destroy", 0.35f, false);
    broke->eulerTrack(kBone, {{0, Vec3(0)}, {0.12f, Vec3(-15, 0, 0)}, {0.35f, Vec3(0)}});

    for (const Clip& each : {present, pose, store, pet, run, jump, down, boom, broke}) holdRestPose(*each);

    const int sPresent = c->addState("dog_rig_present", present);
    const int sPose = c->addState("dog_rig_present_pose", pose);
    const int sStore = c->addState("dog_rig|upgrade_store", store);
    const int sPet = c->addState("dog_rig|pet", pet);
    const int sRun = c->addState("dog_rig|run", run);
    const int sJump = c->addState("dog_rig|jump", jump);
    const int sDown = c->addState("dog_rig|down", down);
    const int sBoom = c->addState("dog_rig|RunBoom", boom);
    const int sBroke = c->addState("dog_rig|run_destroy", broke);
    for (int s : {sRun, sJump, sDown, sBroke}) c->setSpeedParameter(s, kSpeed);
    c->setDefaultState(sPresent);

    on(*c, "run_boom", sBoom);
    on(*c, "run", sRun, {}, true);
    on(*c, "present", sPresent, {}, true);
    on(*c, "present_huski", sPresent, {}, true);
    on(*c, "present_pose", sPose, {}, true);
    on(*c, "present_pose_huski", sPose, {}, true);
    on(*c, "upgrade_store", sStore, {}, true);
    on(*c, "upgrade_store_huski", sStore, {}, true);
    on(*c, "pet", sPet, {sPresent});
    on(*c, "pet_huski", sPet, {sPresent});
    on(*c, "jump", sJump, {sRun, sDown});
    on(*c, "down", sDown, {sRun, sJump});
    on(*c, "run_destroy", sBroke, {sRun, sJump, sDown});
    for (int s : {sJump, sDown, sBroke}) c->addTransition(s, sRun).exitAt(1.0f);
    c->addTransition(sPet, sPresent).exitAt(1.0f);
    return c;
}

std::shared_ptr<AnimatorController> makeVolumeController() {
    auto c = std::make_shared<AnimatorController>("dog_volume");
    c->addTrigger("jump");
    c->addTrigger("down");
    c->addFloat(kSpeed, 1);
    using K = DogRigContent;
    Clip idle = clip("volume_idle", 1.0f, true);
    idle->positionTrack(kVolume, {{0, Vec3(0)}});
    idle->scaleTrack(kVolume, {{0, Vec3(1)}});
    Clip jump = clip("volume_jump", kJumpLength, false);
    jump->positionTrack(kVolume, {{0, Vec3(0)},
                                  {K::kJumpFrom, Vec3(0, K::kJumpLift, 0)},
                                  {K::kJumpTo, Vec3(0, K::kJumpLift, 0)},
                                  {kJumpLength, Vec3(0)}});
    jump->scaleTrack(kVolume, {{0, Vec3(1)}});
    Clip down = clip("volume_down", kDownLength, false);
    const Vec3 low(1, K::kDuckHeight / K::kVolumeHeight, 1);
    down->scaleTrack(kVolume, {{0, Vec3(1)}, {K::kDuckFrom, low}, {K::kDuckTo, low}, {kDownLength, Vec3(1)}});
    down->positionTrack(kVolume, {{0, Vec3(0)}});

    const int sIdle = c->addState("idle", idle);
    const int sJump = c->addState("jump", jump);
    const int sDown = c->addState("down", down);
    c->setSpeedParameter(sJump, kSpeed);
    c->setSpeedParameter(sDown, kSpeed);
    c->setDefaultState(sIdle);
    on(*c, "jump", sJump, {sIdle, sDown});
    on(*c, "down", sDown, {sIdle, sJump});
    c->addTransition(sJump, sIdle).exitAt(1.0f);
    c->addTransition(sDown, sIdle).exitAt(1.0f);
    return c;
}

std::shared_ptr<AnimatorController> makeShieldController() {
    auto c = std::make_shared<AnimatorController>("shield");
    c->addTrigger("hide");
    Clip show = clip("shield_show", 0.25f, false);
    show->scaleTrack("Bubble", {{0, Vec3(0)}, {0.25f, Vec3(1)}});
    Clip idle = clip("shield_idle", 1.0f, true);
    idle->scaleTrack("Bubble", {{0, Vec3(1)}, {0.5f, Vec3(1.04f)}, {1.0f, Vec3(1)}});
    Clip hide = clip("shield_hide", 0.3f, false);
    hide->scaleTrack("Bubble", {{0, Vec3(1)}, {0.3f, Vec3(0)}});
    hide->addEvent(0.3f, "destroy");  // the end of the hide clip removes the shield
    const int sShow = c->addState("show", show);
    const int sIdle = c->addState("idle", idle);
    const int sHide = c->addState("hide", hide);
    c->setDefaultState(sShow);
    c->addTransition(sShow, sIdle).exitAt(1.0f);
    on(*c, "hide", sHide, {sShow, sIdle});
    return c;
}

MaterialRef material(const char* name, Color color, Color glow, float strength, bool see) {
    auto m = std::make_shared<Material>(name, color);
    m->emissionColor = glow;
    m->emissionStrength = strength;
    m->unlit = strength > 1;
    m->transparent = see;
    return m;
}

}  // namespace

std::shared_ptr<const AnimatorController> DogRigContent::dogController() {
    static const std::shared_ptr<const AnimatorController> c = makeDogController();
    return c;
}

std::shared_ptr<const AnimatorController> DogRigContent::volumeController() {
    static const std::shared_ptr<const AnimatorController> c = makeVolumeController();
    return c;
}

std::shared_ptr<const AnimatorController> DogRigContent::shieldAnimator() {
    static const std::shared_ptr<const AnimatorController> c = makeShieldController();
    return c;
}

const ObjectTemplate& DogRigContent::laserTemplate() {
    static const ObjectTemplate t("Laser", [](Scene& s) {
        static const MeshRef mesh = MeshFactory::box(Vec3(4, 0.35f, 0.35f));
        static const MaterialRef mat =
            material("laser", Color(1, 0.2f, 0.2f), Color(1, 0.2f, 0.2f), 2, false);
        GameObject* root = s.createObject("Laser");
        root->setTag("Laser");
        // Modelled along x: the dog fires it turned by -90°, so it lies along the road.
        // Fired 3 units up, it reaches down to 1.5: low walls (2.5 high) and bombs are hit
        // squarely, not on their top edge.
        root->addComponent<BoxCollider>()->size = Vec3(4, 3, 1.5f);
        root->addComponent<LaserController>();
        GameObject* beam = s.createObject("Beam", root);
        auto* r = beam->addComponent<MeshRenderer>();
        r->setMesh(mesh);
        r->setSharedMaterial(mat);
        return root;
    });
    return t;
}

const ObjectTemplate& DogRigContent::dustTemplate() {
    static const ObjectTemplate t("Dust", [](Scene& s) {
        static const MaterialRef mat =
            material("dust", Color(0.8f, 0.75f, 0.65f, 0.8f), Color(0, 0, 0), 0, true);
        GameObject* root = s.createObject("Dust");
        auto* p = root->addComponent<ParticleSystem>();
        p->maxParticles = 24;
        p->duration = 0.2f;
        p->emissionRate = 0;
        p->bursts.push_back({0, 16});
        p->startLifetime = 0.7f;
        p->lifetimeRandom = 0.2f;
        p->startSpeed = 2.5f;
        p->speedRandom = 1;
        p->startSize = 0.35f;
        p->endSize = 2.5f;
        p->shape = ParticleSystem::Shape::Cone;
        p->coneAngleDeg = 50;
        p->drag = 2;
        p->startColor = Color(0.8f, 0.75f, 0.65f, 0.8f);
        p->material = mat;
        s.destroy(root, kDustLife);
        return root;
    });
    return t;
}

const ObjectTemplate& DogRigContent::shieldTemplate() {
    static const ObjectTemplate t("Shield", [](Scene& s) {
        static const MeshRef mesh = MeshFactory::sphere(0.5f, 24, 16);
        static const MaterialRef mat =
            material("shield", Color(0.3f, 0.85f, 1, 0.35f), Color(0.3f, 0.85f, 1), 0.6f, true);
        GameObject* root = s.createObject("Shield");
        root->setTag("Shield");
        root->addComponent<SphereCollider>()->radius = 0.5f;
        root->addComponent<ShieldController>();
        root->addComponent<Animator>(shieldAnimator());
        GameObject* bubble = s.createObject("Bubble", root);
        auto* r = bubble->addComponent<MeshRenderer>();
        r->setMesh(mesh);
        r->setSharedMaterial(mat);
        return root;
    });
    return t;
}

void DogRigContent::addRunParts(Scene& s, GameObject& root) {
    GameObject* movable = root.findDescendant(DogContent::kMovable);
    GameObject* rootBone = root.findDescendant(DogContent::kRootBone);
    GameObject* mainBone = root.findDescendant(DogContent::kMainBone);
    if (!movable) movable = &root;

    auto* dogAnimator = movable->addComponent<Animator>(dogController());
    movable->addComponent<BulldogScript>();

    auto* dog = root.addComponent<DogController>();
    dog->animator = dogAnimator;
    dog->movableTransform = &movable->transform();
    dog->rootBone = rootBone ? &rootBone->transform() : nullptr;
    dog->mainBone = mainBone ? &mainBone->transform() : nullptr;
    dog->LaserPrefab = &laserTemplate();
    dog->DustPrefab = &dustTemplate();
    dog->ShieldPrefab = &shieldTemplate();

    // The follower sits under the root so that contacts find the dog through the parents; its
    // clips move the volume below it, so that following and jumping do not fight.
    GameObject* follower = s.createObject("DogCollider", &root);
    auto* cc = follower->addComponent<DogColliderController>();
    cc->dog = dog;
    follower->addComponent<Animator>(volumeController());
    dog->colliderController = cc;
    GameObject* volume = s.createObject(kVolume, follower);
    volume->setTag("Player");
    auto* box = volume->addComponent<BoxCollider>();
    box->size = Vec3(kVolumeWidth, kVolumeHeight, kVolumeLength);
    box->center = Vec3(0, kVolumeHeight * 0.5f, 0);

    GameObject* lesson = s.createObject("TutorialHitbox", follower);
    lesson->setTag("TutorialHitbox");
    lesson->transform().setLocalPosition(Vec3(0, 0, kLessonAhead));
    auto* lb = lesson->addComponent<BoxCollider>();
    lb->size = Vec3(6, 4, 2);
    lb->center = Vec3(0, 2, 0);
}

}  // namespace lh
