// Animation controllers as data and the Animator component that plays them. A controller
// (shared, built by content code) has layers of states with clips, transitions on parameters
// or at a clip's end, and a default state. An Animator registers with the AnimatorSystem while
// live (onEnable / onDisable) and is stepped in frame step 4 in scaled game time: its clip
// tracks write transforms and its clip events reach onAnimationEvent of the object's components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace lh {

class AnimatorSystem;
class Engine;
class GameObject;

struct AnimationEvent {
    float time = 0;    // clip seconds; an event at the clip's length fires at its end
    std::string name;  // passed to onAnimationEvent
};

// Keyframed transform tracks; values between keys are interpolated linearly (quaternions by slerp).
struct AnimationClip {
    enum class Property { Position, Rotation, EulerRotation, Scale };
    struct Key {
        float time = 0;
        Vec3 value{0};  // position, scale or Euler angles in degrees
        Quat rotation{1, 0, 0, 0};
    };
    struct Track {
        std::string path;  // "" for the animator's own object, else "body/head" below it
        Property property = Property::Position;
        std::vector<Key> keys;  // sorted by time
    };

    std::string name;
    float length = 1;  // seconds
    bool loop = false;
    std::vector<Track> tracks;
    std::vector<AnimationEvent> events;  // sorted by time

    AnimationClip() = default;
    AnimationClip(std::string n, float len, bool looping) : name(std::move(n)), length(len), loop(looping) {}

    // Builders; keys and events may be given in any order.
    AnimationClip& addTrack(std::string path, Property property, std::vector<Key> keys);
    AnimationClip& positionTrack(std::string path, std::vector<std::pair<float, Vec3>> keys);
    AnimationClip& eulerTrack(std::string path, std::vector<std::pair<float, Vec3>> keys);
    AnimationClip& rotationTrack(std::string path, std::vector<std::pair<float, Quat>> keys);
    AnimationClip& scaleTrack(std::string path, std::vector<std::pair<float, Vec3>> keys);
    AnimationClip& addEvent(float time, std::string name);

    static Vec3 sampleVec(const Track& t, float time);
    static Quat sampleQuat(const Track& t, float time);
    // The same, starting the key search at `hint` (a key index, updated): a clip played
    // forwards finds its key there nearly every frame.
    static Vec3 sampleVec(const Track& t, float time, std::size_t& hint);
    static Quat sampleQuat(const Track& t, float time, std::size_t& hint);
};

struct AnimatorParameter {
    enum class Type { Float, Int, Bool, Trigger };
    std::string name;
    Type type = Type::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorCondition {
    // If: trigger set or bool true. IfNot: bool false. The rest compare an int or float.
    enum class Mode { If, IfNot, Equals, NotEqual, Greater, Less };
    int parameter = -1;  // index in the controller; -1 never holds
    Mode mode = Mode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;                // normalised time of the source state
    float duration = 0;                // the switch is immediate; kept for content that names one
    bool canTransitionToSelf = false;  // any-state transitions only

    AnimatorTransition& when(AnimatorCondition c) {
        conditions.push_back(c);
        return *this;
    }
    AnimatorTransition& exitAt(float normalizedTime) {
        hasExitTime = true;
        exitTime = normalizedTime;
        return *this;
    }
};

struct AnimatorState {
    std::string name;
    std::string fullPath;                       // "<layer>.<name>"
    int hash = 0;                               // Animator::stringToHash(fullPath)
    std::shared_ptr<const AnimationClip> clip;  // may be empty: the state holds still
    float speed = 1;
    int speedParameter = -1;  // float parameter multiplying the speed, or -1
};

struct AnimatorLayer {
    std::string name;
    std::vector<AnimatorState> states;
    int defaultState = 0;
    std::vector<AnimatorTransition> transitions;  // evaluated in order, any-state ones first
    // Indices into transitions, in their order: the any-state ones, and those from each state
    // by its index (states after the last one with a transition have no list), so a frame
    // looks only at the transitions that could fire.
    std::vector<int> anyStateTransitions;
    std::vector<std::vector<int>> transitionsFrom;
};

class AnimatorController {
public:
    explicit AnimatorController(std::string name = {});

    const std::string& name() const { return m_name; }

    int addTrigger(std::string name);
    int addBool(std::string name, bool def = false);
    int addInt(std::string name, int def = 0);
    int addFloat(std::string name, float def = 0);
    int findParameter(std::string_view name) const;
    const std::vector<AnimatorParameter>& parameters() const { return m_parameters; }

    int addLayer(std::string name);  // layer 0, "Base Layer", exists from the start
    // The first state of a layer is its default state.
    int addState(std::string name, std::shared_ptr<const AnimationClip> clip, int layer = 0);
    // Multiplies the state's speed by a float parameter (e.g. "speedAnimation").
    void setSpeedParameter(int state, std::string_view parameter, int layer = 0);
    void setDefaultState(int state, int layer = 0);
    int findState(std::string_view nameOrFullPath, int layer = 0) const;

    // The returned reference is valid until the next addTransition.
    AnimatorTransition& addTransition(int from, int to, int layer = 0);
    // Condition on a parameter by name (an unknown name gives a condition that never holds).
    AnimatorCondition condition(std::string_view parameter,
                                AnimatorCondition::Mode mode = AnimatorCondition::Mode::If,
                                float threshold = 0) const;

    const std::vector<AnimatorLayer>& layers() const { return m_layers; }
    AnimatorState& state(int state, int layer = 0) { return m_layers[layer].states[state]; }

private:
    int addParameter(AnimatorParameter p);
    std::string m_name;
    std::vector<AnimatorParameter> m_parameters;
    std::vector<AnimatorLayer> m_layers;
};

class Animator final : public Component {
public:
    Animator();
    explicit Animator(std::shared_ptr<const AnimatorController> controller);
    ~Animator() override;

    // Stable 32-bit hash (FNV-1a) of a state's full path, "Base Layer.dog_rig|run".
    static int stringToHash(std::string_view s);

    void setController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return m_controller.get(); }

    float speed = 1;  // multiplies every state's speed
    // Steps in real time, so that it keeps playing through slow motion and pause (a hint
    // shown while the game is slowed down).
    bool unscaledTime = false;

    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    void setBool(std::string_view name, bool v);
    void setInteger(std::string_view name, int v);
    void setFloat(std::string_view name, float v);
    bool getBool(std::string_view name) const;
    int getInteger(std::string_view name) const;
    float getFloat(std::string_view name) const;
    bool hasParameter(std::string_view name) const;

    int currentStateFullPathHash(int layer = 0) const;
    // Compares with the current state's name or full path on the layer.
    bool isInState(std::string_view name, int layer = 0) const;
    const AnimatorState* currentState(int layer = 0) const;
    // Seconds into the current state's clip, and the same in clip lengths (1 = one pass).
    float currentStateTime(int layer = 0) const;
    float currentStateNormalizedTime(int layer = 0) const;

    // Jumps to a state by name at its start.
    void play(std::string_view state, int layer = 0);

    // When on, the animator neither advances nor applies its clips by itself.
    void setPlaybackMode(bool on) { m_playback = on; }
    bool playbackMode() const { return m_playback; }

    // Steps by `dt` seconds of scaled game time; called by the AnimatorSystem.
    void step(float dt);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class AnimatorSystem;
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct LayerRun {
        int state = -1;
        float time = 0;                         // seconds into the state; within one pass for a looping clip
        int loops = 0;                          // passes completed of a looping clip
        bool entered = false;                   // the first advance after entering includes events at time 0
        // The state and parameter stamp at which the last look found no transition that could
        // fire and none waiting on an exit time: until either moves on, none can fire.
        int quietState = -1;
        std::uint64_t quietStamp = 0;
        std::vector<Weak<GameObject>> targets;  // per track of the state's clip
        // Per track: the Euler angles last turned into a rotation, that rotation and its
        // three turns about Y, X and Z; a track holding still costs no trigonometry, and one
        // that moves on a single axis (a wheel, a swing) costs that axis' alone.
        struct EulerMemo {
            Vec3 euler{0};
            Quat rotation{1, 0, 0, 0};
            Quat turnX{1, 0, 0, 0};
            Quat turnY{1, 0, 0, 0};
            Quat turnZ{1, 0, 0, 0};
            bool set = false;
            std::size_t keyHint = 0;  // the track's key found last (any track kind)
        };
        std::vector<EulerMemo> eulerMemo;
    };

    void resetValues();
    void restart();
    void enter(std::size_t layer, int state);
    bool conditionsHold(const AnimatorTransition& t) const;
    void consumeTriggers(const AnimatorTransition& t);
    void setValueBool(std::size_t parameter, bool v);  // moves the stamp on if it changes
    // Returns false when the animator went away during an event. `hold` takes the controller
    // before the first event runs.
    bool fireEvents(const AnimationClip& clip, float from, float to, bool includeFrom,
                    std::shared_ptr<const AnimatorController>& hold);
    bool dispatchEvent(const std::string& name);
    void apply(std::size_t layer);
    float stateSpeed(const AnimatorState& s) const;

    std::shared_ptr<const AnimatorController> m_controller;
    std::vector<Value> m_values;
    std::uint64_t m_valuesStamp = 0;  // moves on whenever a parameter's value changes
    std::vector<LayerRun> m_layers;
    bool m_playback = false;
    AnimatorSystem* m_system = nullptr;  // set while registered
    std::int32_t m_slot = -1;
};

class AnimatorSystem {
public:
    explicit AnimatorSystem(Engine& engine);
    ~AnimatorSystem();
    AnimatorSystem(const AnimatorSystem&) = delete;
    AnimatorSystem& operator=(const AnimatorSystem&) = delete;

    // Frame step 4: each animator by the scaled game time, or by real time when it asks for it.
    void update(float scaledDt, float unscaledDt);

    void add(Animator& a);
    void remove(Animator& a);
    std::size_t count() const { return m_live; }

private:
    std::vector<Animator*> m_animators;  // null where removed; compacted at the next update
    std::size_t m_live = 0;
    bool m_needsCompaction = false;
};

}  // namespace lh
