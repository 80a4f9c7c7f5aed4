// The run parts of a dog copy, added to each breed's template: the dog's controller with its
// run, jump, duck, crash, menu and petting clips (clip events for footsteps, sounds and a
// camera jolt), the contact volume that jumps and ducks with it, the lesson volume ahead, and
// the DogController wired to the rig. Also the laser, dust and shield templates. Not a
// component; the templates and controllers live for the whole program.
#pragma once

#include <memory>
#include <string>

#include "platform/Math.h"

namespace lh {

class AnimatorController;
class GameObject;
class ObjectTemplate;
class Scene;

class DogRigContent {
public:
    // How the run clips move the dog (data/dogs.json "moves"): seconds of clip time, which a
    // run plays faster as the road speeds up, and world units. The model and its contact
    // volume share these keys, so what the player sees is what the obstacles meet.
    struct Moves {
        float jumpSeconds = 0.8f;
        float jumpRiseTo = 0.15f;    // up at full lift from here ...
        float jumpFallFrom = 0.65f;  // ... to here, then down again
        float jumpLift = 3.2f;       // how high the feet (and the volume's floor) go
        float duckSeconds = 0.8f;
        float duckDownTo = 0.1f;    // squatted from here ...
        float duckUpFrom = 0.7f;    // ... to here
        float duckSquat = 0.45f;    // the height left while squatted
        float bob = 0.35f;          // the run stride's lift; the volume does not bob

        // The feet's height t seconds of clip time into a jump, and the share of the dog's
        // height left t seconds into a duck (piecewise linear, like the clips' keys).
        float lift(float t) const;
        float squat(float t) const;
    };
    // A breed's contact volume standing (data/dogs.json, each dog's "volume"): width, height
    // and length in world units; `z` places its middle along the road from the dog's body.
    // Across the road it is centred on the dog's lane, as the model is during a run.
    struct Volume {
        float width = 2.4f;
        float height = 3.3f;
        float length = 4.0f;
        float z = 0.8f;
    };
    // Everything one breed's run parts are built from.
    struct Rig {
        std::string nameId;
        Moves moves;
        Volume volume;
        Vec3 modelOffset{0};  // the model's shift within the body during a run (body space)
        Vec3 modelCentre{0};  // the middle of the model's footprint, in the model's space
    };

    // The menu puts the body at (-1, 0, 5) relative to the dog's root, which moves between
    // the lanes; runs keep that place, so the run clips shift the model back onto the lane.
    static constexpr float kBodyX = -1;
    static constexpr float kBodyZ = 5;
    static constexpr float kLessonAhead = 30;  // how far ahead of the dog the lesson volume sits
    // The names of the run parts, for tests and the state dump.
    static constexpr const char* kVolume = "PlayerVolume";
    static constexpr const char* kModelCentre = "ModelCentre";

    // The body's turn in a run (the game's own angles per breed), which the model offset and
    // the volume's footprint are worked out for.
    static float runAngle(const std::string& nameId);
    // Where the volume follower stands ahead of the body (the game's own offsets per breed).
    static float followerAhead(const std::string& nameId);

    // Adds the run parts to a dog copy whose rig DogContent has built (by name).
    static void addRunParts(Scene& scene, GameObject& dogRoot, const Rig& rig,
                            std::shared_ptr<const AnimatorController> dogController,
                            std::shared_ptr<const AnimatorController> volumeController);

    static std::shared_ptr<const AnimatorController> makeDogController(const Rig& rig);
    static std::shared_ptr<const AnimatorController> makeVolumeController(const Rig& rig);

    static const ObjectTemplate& laserTemplate();
    static const ObjectTemplate& dustTemplate();
    static const ObjectTemplate& shieldTemplate();
    static std::shared_ptr<const AnimatorController> shieldAnimator();
};

}  // namespace lh
