/*
 * Sorts contacts by the tag of the body that touched the obstacle. The dog's body goes to hitDog,
 * which either lets the run go on or calls crashSequence to stop the road and switch the swipe
 * input off. hitDog takes that same input as its test for a live run, so later touches by the dog
 * change nothing until it is on again. isTriggered holds off repeats on a wall or crossroad until
 * onEnable clears it.
 */
#include "run/WallController.h"

#include "dog/CameraController.h"
#include "dog/DogController.h"
#include "dog/ShieldController.h"
#include "dog/SwipeController.h"
#include "game/CanvasManager.h"
#include "game/GameManager.h"
#include "game/TimeManager.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "platform/Template.h"
#include "platform/Ui.h"
#include "run/CatsManager.h"
#include "run/RoadGenerator.h"
#include "run/WallGenerator.h"
#include "services/AudioManager.h"
#include "tutorial/TutorialManager.h"

namespace lh {

const char* WallController::typeName(Type t) {
    switch (t) {
        case Type::Wall:
            return "Wall";
        case Type::CrossRoad:
            return "CrossRoad";
        case Type::Bomb:
            return "Bomb";
    }
    return "Wall";
}

void WallController::onEnable() {
    isTriggered = false;
}

void WallController::onContactEnter(Collider& other) {
    const GameObject& body = other.gameObject();
    if (body.compareTag("Player")) {
        if (DogController* dog = body.getComponentInParent<DogController>()) hitDog(*dog);
        return;
    }
    // Neither isTriggered nor a live run is checked here: a shield breaks a wall whenever they
    // touch. A crossroad only logs and sounds, and a bomb is left as it is.
    if (body.compareTag("Shield")) {
        if (type == Type::Wall) {
            destroyWall();
        } else if (type == Type::CrossRoad) {
            engine().log().write("OK");
            if (AudioManager* audio = AudioManager::instance()) audio->laserDestroy();
        }
        return;
    }
    if (body.compareTag("TutorialHitbox") && type == Type::CrossRoad) {
        if (TutorialManager* t = TutorialManager::instance()) t->tutorialCrossroadStart();
    }
}

void WallController::hitDog(DogController& dog) {
    // A shield lets the dog through anything.
    if (dog.shieldController) return;
    // The swipe input is on exactly while a run is live: before the start and after a crash
    // the dog cannot be hurt.
    SwipeController* swipe = SwipeController::instance();
    const bool live = swipe && swipe->enabled();
    WallGenerator* walls = WallGenerator::instance();
    if (!live || !walls || !walls->wallIsEnabled) return;

    switch (type) {
        case Type::Wall:
            if (isTriggered) return;
            isTriggered = true;
            // The result of damage() picks the outcome: true breaks the wall and the dog runs on,
            // false ends the run. isTriggered is set first, so a second contact with the same wall
            // cannot cost the dog twice.
            if (dog.damage()) {
                destroyWall();
                if (dog.animator) dog.animator->setTrigger("run_destroy");
                if (CameraController* cam = CameraController::instance.get())
                    cam->shake(kCrashShake, kCrashShake);
            } else {
                hideInHolo();
                crashSequence(dog);
            }
            break;
        case Type::CrossRoad:
            if (isTriggered) return;
            isTriggered = true;
            crashSequence(dog);
            break;
        // This case needs no isTriggered test: crashSequence switches the swipe input off, so a
        // second contact stops at the live check above.
        case Type::Bomb:
            isTriggered = true;
            crashSequence(dog);
            bombBoom();
            break;
    }
}

void WallController::crashSequence(DogController& dog) {
    // The walls copy their speed from the road in each update, so a road left moving would set
    // them going again.
    if (RoadGenerator* road = RoadGenerator::instance()) road->speed = 0;
    if (WallGenerator* walls = WallGenerator::instance()) walls->speed = 0;
    if (dog.animator) dog.animator->setTrigger("run_boom");
    CameraController* cam = CameraController::instance.get();
    if (cam && cam->animator) cam->animator->setTrigger("boom");
    if (cam) cam->shake(kCrashShake, kCrashShake);
    if (SwipeController* swipe = SwipeController::instance()) swipe->setEnabled(false);
    // The lesson on screen ends with the run.
    if (TutorialManager* t = TutorialManager::instance()) t->closeCurrentTutorial();
    if (TimeManager* tm = TimeManager::instance()) tm->realTime();
    if (GameManager* gm = GameManager::instance()) gm->showScorePanelAfterTime(kPanelDelay);
    if (AudioManager* audio = AudioManager::instance()) {
        audio->stopGameBackground();
        audio->kick();
        audio->lose();
    }
    CanvasManager* cm = CanvasManager::instance();
    if (cm && cm->pauseButton) cm->pauseButton->gameObject().setActive(false);
    if (CatsManager::instance) CatsManager::instance->runAway();
}

// Without wallDestroyPrefab only the sound plays and the wall stays. Otherwise the wall is
// switched off, not destroyed, so it can be used again once onEnable has re-armed it.
void WallController::destroyWall() {
    if (AudioManager* audio = AudioManager::instance()) audio->woodDestroy();
    if (!wallDestroyPrefab) return;
    GameObject& self = gameObject();
    const Vec3 at = self.transform().position();
    self.setActive(false);
    Scene& sc = scene();
    // The pieces travel with the set: they are children of the wall's parent.
    if (GameObject* pieces =
            sc.instantiate(*wallDestroyPrefab, at, self.transform().rotation(), self.parent()))
        sc.destroy(pieces, kBrokenWallSeconds);
    // No parent is given, so unlike the pieces these particles are not carried along by the set.
    if (rockParticlesPrefab) sc.instantiate(*rockParticlesPrefab, at + Vec3(0, 1, 0), identityQuat());
}

void WallController::bombBoom() {
    GameObject& self = gameObject();
    if (explosionPrefab) scene().instantiate(*explosionPrefab, self.transform().position(), identityQuat());
    scene().destroy(&self);
    if (AudioManager* audio = AudioManager::instance()) audio->boom();
}

void WallController::hideInHolo() {
    std::vector<Renderer*> renderers;
    gameObject().getComponentsInChildren<Renderer>(renderers);
    // Each renderer's material is noted before it is replaced, for restoreAfterHolo to put back. A
    // second call before then would note the neon material as the wall's own look; isTriggered
    // keeps hitDog from making one.
    m_holoSaved.clear();
    for (Renderer* r : renderers) {
        m_holoSaved.emplace_back(Weak<Renderer>(r), r->sharedMaterial());
        if (neonMaterial) r->setSharedMaterial(neonMaterial);
    }
    startRoutine(restoreAfterHolo(kHoloSeconds));
}

Routine WallController::restoreAfterHolo(float seconds) {
    co_await WaitGameSeconds{seconds};
    // Back to its own look first, so the pooled wall is normal on its next use; switching the
    // wall off then ends this routine.
    for (auto& [r, m] : m_holoSaved)
        if (Renderer* live = r.get()) live->setSharedMaterial(m);
    // The list is emptied before the switch-off because that ends the routine; it also lets go of
    // the shared materials.
    m_holoSaved.clear();
    gameObject().setActive(false);
}

}  // namespace lh
