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
constexpr const char* kVolume = DogRigContent::kVolume;
constexpr const char* kSpeed = "speedAnimation";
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

// Linear between keys, like the clips.
float piecewise(float t, const float (&at)[4], const float (&value)[4]) {
    if (t <= at[0]) return value[0];
    for (int i = 1; i < 4; ++i)
        if (t <= at[i]) {
            const float span = at[i] - at[i - 1];
            return span > 0 ? value[i - 1] + (value[i] - value[i - 1]) * (t - at[i - 1]) / span : value[i];
        }
    return value[3];
}

}  // namespace

float DogRigContent::Moves::lift(float t) const {
    const float at[4] = {0, jumpRiseTo, jumpFallFrom, jumpSeconds};
    const float v[4] = {0, jumpLift, jumpLift, 0};
    return piecewise(t, at, v);
}

float DogRigContent::Moves::squat(float t) const {
    const float at[4] = {0, duckDownTo, duckUpFrom, duckSeconds};
    const float v[4] = {1, duckSquat, duckSquat, 1};
    return piecewise(t, at, v);
}

float DogRigContent::runAngle(const std::string& nameId) {
    // The game turns the body so at the start of a run (its own table); the run clips' model
    // offset is worked out for these angles, and a test holds the two together.
    if (nameId == "Dachshund") return 197.5f;
    if (nameId == "Corgi" || nameId == "Huski") return 192.5f;
    return 12.034f;
}

float DogRigContent::followerAhead(const std::string& nameId) {
    // The volume follower's own offset from the body (the long dog's sits further forward).
    return nameId == "Dachshund" ? 2.0f : 0.5f;
}

namespace {

std::shared_ptr<AnimatorController> buildDogController(const DogRigContent::Rig& rig) {
    const DogRigContent::Moves& m = rig.moves;
    const Vec3 o = rig.modelOffset;  // the run clips hold the model on the lane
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
    present->scaleTrack(kBone, {{0, Vec3(1)}});
    Clip pose = clip("dog_rig_present_pose", 1.6f, true);
    pose->eulerTrack(kBone, {{0, Vec3(0)}, {0.8f, Vec3(0, 0, 4)}, {1.6f, Vec3(0)}});
    pose->positionTrack(kBone, {{0, Vec3(0)}});
    pose->scaleTrack(kBone, {{0, Vec3(1)}});
    Clip store = clip("dog_rig|upgrade_store", 2.0f, true);
    store->scaleTrack(kBone, {{0, Vec3(1, 0.88f, 1)}, {1.0f, Vec3(1, 0.9f, 1)}, {2.0f, Vec3(1, 0.88f, 1)}});
    store->positionTrack(kBone, {{0, Vec3(0)}});
    Clip pet = clip("dog_rig|pet", 1.0f, false);
    pet->eulerTrack(kBone, {{0, Vec3(0)},
                            {0.25f, Vec3(0, 0, 8)},
                            {0.5f, Vec3(0, 0, -8)},
                            {0.75f, Vec3(0, 0, 8)},
                            {1.0f, Vec3(0)}});

    // The run: a bob per stride with a footstep at each.
    const Vec3 up(0, m.bob, 0);
    Clip run = clip("dog_rig|run", 0.4f, true);
    run->positionTrack(kBone, {{0, o}, {0.1f, o + up}, {0.2f, o}, {0.3f, o + up}, {0.4f, o}});
    run->scaleTrack(kBone, {{0, Vec3(1)}});
    run->eulerTrack(kBone, {{0, Vec3(0)}});
    run->addEvent(0.0f, "playRunSound");
    const Vec3 lift(0, m.jumpLift, 0);
    Clip jump = clip("dog_rig|jump", m.jumpSeconds, false);
    jump->positionTrack(kBone, {{0, o}, {m.jumpRiseTo, o + lift}, {m.jumpFallFrom, o + lift}, {m.jumpSeconds, o}});
    jump->scaleTrack(kBone, {{0, Vec3(1)}});
    jump->addEvent(0.0f, "playJumpSound");
    jump->addEvent(m.jumpSeconds, "ShakeCam");  // the landing
    // A duck keeps the feet on the road, as the volume does: a duck in the air drops the dog.
    Clip down = clip("dog_rig|down", m.duckSeconds, false);
    const Vec3 squat(1.1f, m.duckSquat, 1.1f);
    down->scaleTrack(kBone, {{0, Vec3(1)}, {m.duckDownTo, squat}, {m.duckUpFrom, squat}, {m.duckSeconds, Vec3(1)}});
    down->positionTrack(kBone, {{0, o}});
    down->addEvent(0.0f, "playDragSound");
    Clip boom = clip("dog_rig|RunBoom", 0.8f, false);
    boom->eulerTrack(kBone, {{0, Vec3(0)}, {0.3f, Vec3(-35, 0, 0)}, {0.8f, Vec3(-20, 0, 70)}});
    boom->positionTrack(kBone, {{0, o}, {0.3f, o + Vec3(0, 1.2f, 0)}, {0.8f, o + Vec3(0, 0.2f, 0)}});
    boom->scaleTrack(kBone, {{0, Vec3(1)}});
    Clip broke = clip("dog_rig|run_destroy", 0.35f, false);
    broke->eulerTrack(kBone, {{0, Vec3(0)}, {0.12f, Vec3(-15, 0, 0)}, {0.35f, Vec3(0)}});
    broke->positionTrack(kBone, {{0, o}});
    broke->scaleTrack(kBone, {{0, Vec3(1)}});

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

std::shared_ptr<AnimatorController> buildVolumeController(const DogRigContent::Rig& rig) {
    const DogRigContent::Moves& m = rig.moves;
    auto c = std::make_shared<AnimatorController>("dog_volume");
    c->addTrigger("jump");
    c->addTrigger("down");
    c->addFloat(kSpeed, 1);
    Clip idle = clip("volume_idle", 1.0f, true);
    idle->positionTrack(kVolume, {{0, Vec3(0)}});
    idle->scaleTrack(kVolume, {{0, Vec3(1)}});
    // The same keys as the model's clips: the floor rises with the feet, the top comes down
    // with the squat.
    Clip jump = clip("volume_jump", m.jumpSeconds, false);
    const Vec3 lift(0, m.jumpLift, 0);
    jump->positionTrack(kVolume, {{0, Vec3(0)}, {m.jumpRiseTo, lift}, {m.jumpFallFrom, lift}, {m.jumpSeconds, Vec3(0)}});
    jump->scaleTrack(kVolume, {{0, Vec3(1)}});
    Clip down = clip("volume_down", m.duckSeconds, false);
    const Vec3 low(1, m.duckSquat, 1);
    down->scaleTrack(kVolume, {{0, Vec3(1)}, {m.duckDownTo, low}, {m.duckUpFrom, low}, {m.duckSeconds, Vec3(1)}});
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

std::shared_ptr<const AnimatorController> DogRigContent::makeDogController(const Rig& rig) {
    return buildDogController(rig);
}

std::shared_ptr<const AnimatorController> DogRigContent::makeVolumeController(const Rig& rig) {
    return buildVolumeController(rig);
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
        // Modelled along x: the dog fires it turned by -90°, so it lies along the road. It
        // leaves from the body, one unit left of the lane (the menu place), so the beam and its
        // volume sit one unit over, on the lane the dog is seen in. Fired 3 units up, its
        // volume reaches from 0.4 to 4.6: a bomb on the road (1.8 high) and a low wall are hit.
        const Vec3 onLane = glm::conjugate(yawDeg(-90)) * Vec3(-kBodyX, 0, 0);
        auto* box = root->addComponent<BoxCollider>();
        box->size = Vec3(4, 4.2f, 1.5f);
        box->center = onLane + Vec3(0, -0.5f, 0);
        root->addComponent<LaserController>();
        GameObject* beam = s.createObject("Beam", root);
        beam->transform().setLocalPosition(onLane);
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
        // The puff leaves from behind the body, turned half round and scaled 4: its emitter
        // sits a quarter unit over, so that it shows one unit right, under the dog on its lane.
        GameObject* puff = s.createObject("Puff", root);
        puff->transform().setLocalPosition(Vec3(kBodyX * 0.25f, 0, 0));
        auto* p = puff->addComponent<ParticleSystem>();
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

void DogRigContent::addRunParts(Scene& s, GameObject& root, const Rig& rig,
                                std::shared_ptr<const AnimatorController> dogController,
                                std::shared_ptr<const AnimatorController> volumeController) {
    GameObject* movable = root.findDescendant(DogContent::kMovable);
    GameObject* rootBone = root.findDescendant(DogContent::kRootBone);
    GameObject* mainBone = root.findDescendant(DogContent::kMainBone);
    if (!movable) movable = &root;

    auto* dogAnimator = movable->addComponent<Animator>(std::move(dogController));
    movable->addComponent<BulldogScript>();

    auto* dog = root.addComponent<DogController>();
    dog->animator = dogAnimator;
    dog->movableTransform = &movable->transform();
    dog->rootBone = rootBone ? &rootBone->transform() : nullptr;
    dog->mainBone = mainBone ? &mainBone->transform() : nullptr;
    dog->laserPrefab = &laserTemplate();
    dog->dustPrefab = &dustTemplate();
    dog->shieldPrefab = &shieldTemplate();

    // The middle of the model's footprint, carried by the bone every mesh is drawn at: where
    // the player sees the dog (the state dump reports it).
    if (mainBone) {
        GameObject* centre = s.createObject(kModelCentre, mainBone);
        centre->transform().setLocalPosition(Vec3(rig.modelCentre.x, 0, rig.modelCentre.z));
    }

    // The follower sits under the root so that contacts find the dog through the parents; its
    // clips move the volume below it, so that following and jumping do not fight. It follows
    // the body unturned, so the box's centre is in world axes: one unit right of the body (the
    // lane) and the breed's own distance along the road.
    GameObject* follower = s.createObject("DogCollider", &root);
    auto* cc = follower->addComponent<DogColliderController>();
    cc->dog = dog;
    follower->addComponent<Animator>(std::move(volumeController));
    dog->colliderController = cc;
    GameObject* volume = s.createObject(kVolume, follower);
    volume->setTag("Player");
    auto* box = volume->addComponent<BoxCollider>();
    const Volume& v = rig.volume;
    box->size = Vec3(v.width, v.height, v.length);
    box->center = Vec3(-kBodyX, v.height * 0.5f, v.z - followerAhead(rig.nameId));

    GameObject* lesson = s.createObject("TutorialHitbox", follower);
    lesson->setTag("TutorialHitbox");
    lesson->transform().setLocalPosition(Vec3(-kBodyX, 0, kLessonAhead));
    auto* lb = lesson->addComponent<BoxCollider>();
    lb->size = Vec3(6, 4, 2);
    lb->center = Vec3(0, 2, 0);
}

}  // namespace lh
