#include "run/WallController.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "platform/Template.h"
#include "services/AudioManager.h"

namespace lh {

const char* WallController::typeName(Type t) {
    switch (t) {
        case Type::Wall: return "Wall";
        case Type::CrossRoad: return "CrossRoad";
        case Type::Bomb: return "Bomb";
    }
    return "Wall";
}

void WallController::onEnable() { isTriggered = false; }

void WallController::onContactEnter(Collider& other) {
    const GameObject& body = other.gameObject();
    if (body.compareTag("Player")) {
        // The dog's contact (shield, damage, crash sequence) is decided with the dog:
        // DogController* dog = body.getComponentInParent<DogController>() ...
        return;
    }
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
        // The crossroad lesson: TutorialManager::instance()->tutorialCrossRoadStart()
    }
}

void WallController::destroyWall() {
    if (AudioManager* audio = AudioManager::instance()) audio->woodDestroy();
    if (!wallDestroyPrefab) return;
    GameObject& self = gameObject();
    const Vec3 at = self.transform().position();
    self.setActive(false);
    Scene& sc = scene();
    // The pieces travel with the set: they are children of the wall's parent.
    if (GameObject* pieces = sc.instantiate(*wallDestroyPrefab, at, self.transform().rotation(), self.parent()))
        sc.destroy(pieces, kBrokenWallSeconds);
    if (rockParticlesPrefab) sc.instantiate(*rockParticlesPrefab, at + Vec3(0, 1, 0), identityQuat());
}

void WallController::BombBoom() {
    GameObject& self = gameObject();
    if (ExplossionPrefab) scene().instantiate(*ExplossionPrefab, self.transform().position(), identityQuat());
    scene().destroy(&self);
    if (AudioManager* audio = AudioManager::instance()) audio->boom();
}

void WallController::hideInHolo() {
    std::vector<Renderer*> renderers;
    gameObject().getComponentsInChildren<Renderer>(renderers);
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
    m_holoSaved.clear();
    gameObject().setActive(false);
}

}  // namespace lh
