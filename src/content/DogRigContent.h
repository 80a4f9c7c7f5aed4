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
    // The contact volume, in world units and seconds of game time at animation speed 1, as the
    // obstacle sets assume it (data/obstacles.json, data/tuning.json). Standing it covers y 0
    // to kVolumeHeight, into the gap under a crossroad's bar (3.5); a jump lifts its floor to
    // kJumpLift, above a low wall (2.5), from kJumpFrom to kJumpTo of its kJumpLength; a duck
    // lowers its top to kDuckHeight, under the bar, from kDuckFrom to kDuckTo of kDuckLength.
    static constexpr float kVolumeWidth = 2.4f;
    static constexpr float kVolumeHeight = 4.0f;
    static constexpr float kVolumeLength = 3.0f;
    static constexpr float kJumpLift = 2.9f;
    static constexpr float kJumpLength = 0.8f;
    static constexpr float kJumpFrom = 0.15f;
    static constexpr float kJumpTo = 0.65f;
    static constexpr float kDuckHeight = 3.0f;
    static constexpr float kDuckLength = 0.8f;
    static constexpr float kDuckFrom = 0.1f;
    static constexpr float kDuckTo = 0.7f;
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
