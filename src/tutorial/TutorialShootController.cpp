/*
 * Forwards contacts with the tagged volume to the tutorial manager, which decides whether a lesson
 * opens.
 */
#include "tutorial/TutorialShootController.h"

#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "tutorial/TutorialManager.h"

namespace lh {

void TutorialShootController::onContactEnter(Collider& other) {
    if (!other.gameObject().compareTag("TutorialHitbox")) return;
    // Repeated contacts need no guard here: the call returns early during any in-run lesson or
    // once shooting is learnt.
    if (TutorialManager* t = TutorialManager::instance()) t->tutorialShootStart();
}

}  // namespace lh
