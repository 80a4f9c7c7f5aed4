// The run parts of a dog copy, added to each breed's template: the dog's controller with its
// run, jump, duck, crash, menu and petting clips (clip events for footsteps, sounds and a
// camera jolt), the contact volume that jumps and ducks with it, the lesson volume ahead, and
// the DogController wired to the rig. Also the laser, dust and shield templates. Not a
// component; the templates and controllers live for the whole program.
#pragma once

#include <memory>

namespace lh {

class AnimatorController;
class GameObject;
class ObjectTemplate;
class Scene;

class DogRigContent {
public:
    // The contact volume, in world units. Standing it covers y 0 to kVolumeHeight; a jump lifts
    // its floor to kJumpLift for kJumpHold seconds of the 0.6 s clip (at animation speed 1),
    // and a duck lowers its top to kDuckHeight. Low walls must stay below kJumpLift and the
    // bars of crossroads above kDuckHeight for the moves to clear them.
    static constexpr float kVolumeWidth = 2.4f;
    static constexpr float kVolumeHeight = 2.6f;
    static constexpr float kVolumeLength = 3.0f;
    static constexpr float kJumpLift = 3.6f;
    static constexpr float kJumpHold = 0.35f;
    static constexpr float kDuckHeight = 1.2f;
    static constexpr float kLessonAhead = 30;  // how far ahead of the dog the lesson volume sits

    // Adds the run parts to a dog copy whose rig DogContent has built (by name).
    static void addRunParts(Scene& scene, GameObject& dogRoot);

    static const ObjectTemplate& laserTemplate();
    static const ObjectTemplate& dustTemplate();
    static const ObjectTemplate& shieldTemplate();

    static std::shared_ptr<const AnimatorController> dogController();
    static std::shared_ptr<const AnimatorController> volumeController();
    static std::shared_ptr<const AnimatorController> shieldAnimator();
};

}  // namespace lh
