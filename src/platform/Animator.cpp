/*
 * Plays keyframed clips on a tree of game objects through layered state machines. An
 * AnimatorController holds the description (parameters, layers, states, transitions), while an
 * Animator holds one run of it: current states, times, parameter values and the objects its tracks
 * move. AnimatorSystem::update() calls step() on the registered animators; step() advances the
 * time, fires events, looks for a transition and poses the objects through apply(). Enabling
 * resets and registers an animator, disabling or destroying takes it out. Event handlers may
 * change or destroy the animator in mid-step, so step() checks for that after calling them.
 */
#include "platform/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace lh {

namespace {

// Vector tracks are sampled through `value` alone; the identity rotation just fills the other
// field of the key.
std::vector<AnimationClip::Key> toKeys(std::vector<std::pair<float, Vec3>> in) {
    std::vector<AnimationClip::Key> out;
    out.reserve(in.size());
    for (auto& k : in) out.push_back({k.first, k.second, identityQuat()});
    return out;
}

// An exact test on purpose: a nearly still rotation must still be multiplied in, or small turns
// would be lost.
bool isIdentity(const Quat& q) {
    return q.w == 1 && q.x == 0 && q.y == 0 && q.z == 0;
}

// Index of the last key at or before `time` (0 when before the first).
std::size_t keyBefore(const std::vector<AnimationClip::Key>& keys, float time) {
    // The search finds the first key after `time`, and the answer is the one before it. With keys
    // at 0, 1 and 2 and time 1.5 it stops at index 2 and gives 1. Of several keys at the same time
    // the last one counts.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const AnimationClip::Key& k) { return t < k.time; });
    return it == keys.begin() ? 0 : static_cast<std::size_t>(it - keys.begin()) - 1;
}

// The same, trying `hint` first: it is the answer when its key is at or before `time` and the
// next one after it (a NaN time fails the test and takes the search).
std::size_t keyBefore(const std::vector<AnimationClip::Key>& keys, float time, std::size_t& hint) {
    const std::size_t h = hint;
    // The size test comes first, so a hint left from a longer track is harmless. On the last key
    // there is no next one to compare with.
    if (h < keys.size() && keys[h].time <= time && (h + 1 == keys.size() || time < keys[h + 1].time)) return h;
    hint = keyBefore(keys, time);
    return hint;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Clips

AnimationClip& AnimationClip::addTrack(std::string path, Property property, std::vector<Key> keys) {
    // Keys come nearly sorted and few; an insertion sort keeps equal times in their order.
    for (std::size_t i = 1; i < keys.size(); ++i)
        for (std::size_t j = i; j > 0 && keys[j].time < keys[j - 1].time; --j)
            std::swap(keys[j], keys[j - 1]);
    // The sorted order is what the binary search in keyBefore() depends on.
    tracks.push_back({std::move(path), property, std::move(keys)});
    return *this;
}

AnimationClip& AnimationClip::positionTrack(std::string path, std::vector<std::pair<float, Vec3>> keys) {
    return addTrack(std::move(path), Property::Position, toKeys(std::move(keys)));
}

AnimationClip& AnimationClip::eulerTrack(std::string path, std::vector<std::pair<float, Vec3>> keys) {
    return addTrack(std::move(path), Property::EulerRotation, toKeys(std::move(keys)));
}

AnimationClip& AnimationClip::scaleTrack(std::string path, std::vector<std::pair<float, Vec3>> keys) {
    return addTrack(std::move(path), Property::Scale, toKeys(std::move(keys)));
}

// Takes quaternions as they are, to be blended by sampleQuat(); the vector part of these keys
// stays zero and unused.
AnimationClip& AnimationClip::rotationTrack(std::string path, std::vector<std::pair<float, Quat>> keys) {
    std::vector<Key> out;
    out.reserve(keys.size());
    for (auto& k : keys) out.push_back({k.first, Vec3(0), k.second});
    return addTrack(std::move(path), Property::Rotation, std::move(out));
}

AnimationClip& AnimationClip::addEvent(float time, std::string n) {
    AnimationEvent e{time, std::move(n)};
    // Inserting after equal times keeps events of one moment in the order they were added.
    // fireEvents() needs the list sorted, as it stops at the first event past its range.
    auto it = std::upper_bound(events.begin(), events.end(), e.time,
                               [](float t, const AnimationEvent& ev) { return t < ev.time; });
    events.insert(it, std::move(e));
    return *this;
}

// For callers without a memo: the hint starts at the first key and is thrown away, which affects
// the cost but not the result.
Vec3 AnimationClip::sampleVec(const Track& t, float time) {
    std::size_t hint = 0;
    return sampleVec(t, time, hint);
}

Quat AnimationClip::sampleQuat(const Track& t, float time) {
    std::size_t hint = 0;
    return sampleQuat(t, time, hint);
}

Vec3 AnimationClip::sampleVec(const Track& t, float time, std::size_t& hint) {
    if (t.keys.empty()) return Vec3(0);
    const std::size_t i = keyBefore(t.keys, time, hint);
    const Key& a = t.keys[i];
    // Outside the keys the nearest end value holds; nothing is extrapolated.
    if (i + 1 >= t.keys.size() || time <= a.time) return a.value;
    const Key& b = t.keys[i + 1];
    const float span = b.time - a.time;
    // The share of the way from one key to the next. With keys at 1 s and 3 s and time 2 s it is
    // 0.5, so values 0 and 10 give 5. The test keeps a zero span from dividing by zero.
    const float u = span > 0 ? (time - a.time) / span : 1.0f;
    return a.value + (b.value - a.value) * u;
}

Quat AnimationClip::sampleQuat(const Track& t, float time, std::size_t& hint) {
    if (t.keys.empty()) return identityQuat();
    const std::size_t i = keyBefore(t.keys, time, hint);
    const Key& a = t.keys[i];
    if (i + 1 >= t.keys.size() || time <= a.time) return a.rotation;
    const Key& b = t.keys[i + 1];
    const float span = b.time - a.time;
    const float u = span > 0 ? (time - a.time) / span : 1.0f;
    // Spherical blending turns at an even rate and takes the shorter way round.
    return glm::slerp(a.rotation, b.rotation, u);
}

// ---------------------------------------------------------------------------------------------
// Controllers

AnimatorController::AnimatorController(std::string name) : m_name(std::move(name)) {
    // Layer 0 exists from the start, so states can be added without calling addLayer() first.
    m_layers.push_back(AnimatorLayer{"Base Layer", {}, 0, {}, {}, {}});
}

// A name is kept once: adding it again gives the first index and ignores the new type and default.
// Parameters are only appended here, so the indices stored in states and conditions stay right.
int AnimatorController::addParameter(AnimatorParameter p) {
    int existing = findParameter(p.name);
    if (existing >= 0) return existing;
    m_parameters.push_back(std::move(p));
    return static_cast<int>(m_parameters.size()) - 1;
}

int AnimatorController::addTrigger(std::string name) {
    return addParameter({std::move(name), AnimatorParameter::Type::Trigger, 0, 0, false});
}
int AnimatorController::addBool(std::string name, bool def) {
    return addParameter({std::move(name), AnimatorParameter::Type::Bool, 0, 0, def});
}
int AnimatorController::addInt(std::string name, int def) {
    return addParameter({std::move(name), AnimatorParameter::Type::Int, 0, def, false});
}
int AnimatorController::addFloat(std::string name, float def) {
    return addParameter({std::move(name), AnimatorParameter::Type::Float, def, 0, false});
}

int AnimatorController::findParameter(std::string_view name) const {
    for (std::size_t i = 0; i < m_parameters.size(); ++i)
        if (m_parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::addLayer(std::string name) {
    m_layers.push_back(AnimatorLayer{std::move(name), {}, 0, {}, {}, {}});
    return static_cast<int>(m_layers.size()) - 1;
}

int AnimatorController::addState(std::string name, std::shared_ptr<const AnimationClip> clip, int layer) {
    // The builder methods index the layer unchecked; it must be 0 or a number that addLayer()
    // returned.
    AnimatorLayer& l = m_layers[static_cast<std::size_t>(layer)];
    AnimatorState s;
    // Path and hash are built before `name` is moved from below. A state "Run" in the first layer
    // gets the path "Base Layer.Run".
    s.fullPath = l.name + "." + name;
    s.hash = Animator::stringToHash(s.fullPath);
    s.name = std::move(name);
    s.clip = std::move(clip);
    l.states.push_back(std::move(s));
    return static_cast<int>(l.states.size()) - 1;
}

// The name is looked up now, so the parameter must have been added before. An unknown name stores
// -1, and stateSpeed() then leaves the parameter out.
void AnimatorController::setSpeedParameter(int state, std::string_view parameter, int layer) {
    m_layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)].speedParameter =
        findParameter(parameter);
}

void AnimatorController::setDefaultState(int state, int layer) {
    // Stored as given; restart() brings it into range when the layer starts.
    m_layers[static_cast<std::size_t>(layer)].defaultState = state;
}

int AnimatorController::findState(std::string_view nameOrFullPath, int layer) const {
    // Checked here because play() passes on whatever layer its caller named, and relies on -1 for
    // a bad one.
    if (layer < 0 || static_cast<std::size_t>(layer) >= m_layers.size()) return -1;
    const auto& states = m_layers[static_cast<std::size_t>(layer)].states;
    // The first match wins, so of two states with the same short name the later one is found only
    // by a distinct full path.
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == nameOrFullPath || states[i].fullPath == nameOrFullPath)
            return static_cast<int>(i);
    return -1;
}

AnimatorTransition& AnimatorController::addTransition(int from, int to, int layer) {
    auto& ts = m_layers[static_cast<std::size_t>(layer)].transitions;
    AnimatorTransition t;
    t.from = from;
    t.to = to;
    ts.push_back(std::move(t));
    AnimatorLayer& l = m_layers[static_cast<std::size_t>(layer)];
    // Besides the full list, each transition's index is filed under its source, so step() looks
    // through just those that can apply. Indices stay valid when the list grows, where pointers
    // would not.
    const int index = static_cast<int>(ts.size() - 1);
    if (from == AnimatorTransition::kAnyState) {
        l.anyStateTransitions.push_back(index);
    } else if (from >= 0) {
        // The outer list grows only as far as needed: a first transition from state 3 makes four
        // lists, three of them empty. States beyond its end have no transitions of their own.
        if (l.transitionsFrom.size() <= static_cast<std::size_t>(from))
            l.transitionsFrom.resize(static_cast<std::size_t>(from) + 1);
        l.transitionsFrom[static_cast<std::size_t>(from)].push_back(index);
    }
    // The caller fills in conditions and exit time through this reference. Use it before adding
    // another transition to the layer, since growth may move the elements.
    return ts.back();
}

AnimatorCondition AnimatorController::condition(std::string_view parameter, AnimatorCondition::Mode mode,
                                                float threshold) const {
    // An unknown parameter gives index -1, which conditionsHold() treats as failed, so the
    // transition can't be taken. Add parameters before making conditions on them.
    return AnimatorCondition{findParameter(parameter), mode, threshold};
}

// ---------------------------------------------------------------------------------------------
// Animator

int Animator::stringToHash(std::string_view s) {
    // This is 32-bit FNV-1a: XOR a byte in, then multiply. Unsigned arithmetic makes the overflow
    // wrap in a defined way, and reading bytes as unsigned keeps those above 127 from being
    // sign-extended.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

namespace {

// The per-layer lists and values of animators taken apart, capacity kept (the layers' own
// lists too), for the next animators made: a spinning icon or a hover car copied during a run
// allocates nothing.
template <class T>
struct SpareAnimatorLists {
    // At most this many lists are kept for each element type. The room is reserved up front, so
    // keep() does not allocate while animators are being destroyed.
    static constexpr std::size_t kKeep = 256;
    std::vector<std::vector<T>> lists;
    SpareAnimatorLists() { lists.reserve(kKeep); }
    void take(std::vector<T>& into) {
        // A list that already has memory is left alone, so swapping cannot drop its storage into
        // the pool.
        if (lists.empty() || into.capacity() > 0) return;
        into.swap(lists.back());
        lists.pop_back();
    }
    void keep(std::vector<T>& from) {
        // Empty-handed lists are not worth a place, and a full pool lets the list be freed as
        // usual.
        if (from.capacity() == 0 || lists.size() >= lists.capacity()) return;
        lists.push_back(std::move(from));
    }
};

}  // namespace

// One pool for each element type, made at its first use and shared by all animators.
template <class T>
static SpareAnimatorLists<T>& spareAnimatorLists() {
    static SpareAnimatorLists<T> s;
    return s;
}

Animator::Animator() {
    // A recycled list still holds an earlier animator's layers. They stay unread while there is no
    // controller, and setController() resets them before use.
    spareAnimatorLists<LayerRun>().take(m_layers);
    spareAnimatorLists<Value>().take(m_values);
    m_values.reserve(16);
}

Animator::Animator(std::shared_ptr<const AnimatorController> controller) : Animator() {
    setController(std::move(controller));
}

Animator::~Animator() {
    if (m_system) m_system->remove(*this);  // the scene's tear-down makes no disable calls
    // Kept whole: the layers hold their own lists' capacity for the next animator.
    spareAnimatorLists<LayerRun>().keep(m_layers);
    m_values.clear();
    spareAnimatorLists<Value>().keep(m_values);
}

// May be called from an event handler during step(), which notices the changed pointer and stops
// working on the old controller. On an inactive animator this prepares the lists and values; the
// default states are entered later by onEnable().
void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    m_controller = std::move(controller);
    // Layers are reset in place, so their lists keep their capacity.
    m_layers.resize(m_controller ? m_controller->layers().size() : 0);
    for (auto& l : m_layers) {
        l.state = -1;
        l.time = 0;
        l.loops = 0;
        l.entered = false;
        l.quietState = -1;
        l.targets.clear();
        l.eulerMemo.clear();
        l.targets.reserve(16);
        l.eulerMemo.reserve(16);
    }
    resetValues();
    restart();
}

void Animator::resetValues() {
    // The new stamp invalidates the layers' quiet marks, so step() searches the transitions again.
    ++m_valuesStamp;
    m_values.clear();
    if (!m_controller) return;
    // One value per parameter in the same order, so a parameter's index is also the index of its
    // value.
    for (const auto& p : m_controller->parameters())
        m_values.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
}

// Enters each layer's default state but poses nothing; the first pose comes with the next step().
void Animator::restart() {
    if (!m_controller || !isActiveAndEnabled()) return;
    for (std::size_t l = 0; l < m_layers.size(); ++l) {
        const AnimatorLayer& layer = m_controller->layers()[l];
        if (layer.states.empty()) {
            m_layers[l].state = -1;
            continue;
        }
        // Brings a bad default into range: with three states, 5 becomes 2 and -1 becomes 0.
        enter(l, std::clamp(layer.defaultState, 0, static_cast<int>(layer.states.size()) - 1));
    }
}

void Animator::onEnable() {
    // Like a fresh start: the default state, the parameters' defaults.
    resetValues();
    restart();
    engine().animators().add(*this);
}

void Animator::onDisable() {
    // The pointer is null once the animator has been taken out or the system is gone, so a
    // repeated call does nothing.
    if (m_system) m_system->remove(*this);
}

namespace {
// Finds a parameter only when its type matches too. Setting an Int through setFloat(), or naming
// an unknown one, is therefore ignored instead of writing to the wrong field.
int paramIndex(const AnimatorController* c, std::string_view name, AnimatorParameter::Type type) {
    if (!c) return -1;
    int i = c->findParameter(name);
    if (i < 0 || c->parameters()[static_cast<std::size_t>(i)].type != type) return -1;
    return i;
}
}  // namespace

// The trigger stays set until a transition conditioned on it is taken or resetTrigger() is called;
// setting it twice before that counts once.
void Animator::setTrigger(std::string_view name) {
    int i = paramIndex(m_controller.get(), name, AnimatorParameter::Type::Trigger);
    if (i >= 0) setValueBool(static_cast<std::size_t>(i), true);
}
void Animator::resetTrigger(std::string_view name) {
    int i = paramIndex(m_controller.get(), name, AnimatorParameter::Type::Trigger);
    if (i >= 0) setValueBool(static_cast<std::size_t>(i), false);
}
void Animator::setBool(std::string_view name, bool v) {
    int i = paramIndex(m_controller.get(), name, AnimatorParameter::Type::Bool);
    if (i >= 0) setValueBool(static_cast<std::size_t>(i), v);
}
void Animator::setInteger(std::string_view name, int v) {
    int i = paramIndex(m_controller.get(), name, AnimatorParameter::Type::Int);
    if (i < 0) return;
    Value& value = m_values[static_cast<std::size_t>(i)];
    // An unchanged value keeps the stamp, so a caller that sets it in each frame does not force a
    // new transition search.
    if (value.i == v) return;
    value.i = v;
    ++m_valuesStamp;
}
void Animator::setFloat(std::string_view name, float v) {
    int i = paramIndex(m_controller.get(), name, AnimatorParameter::Type::Float);
    if (i < 0) return;
    Value& value = m_values[static_cast<std::size_t>(i)];
    if (sameBits(value.f, v)) return;
    value.f = v;
    ++m_valuesStamp;
}
void Animator::setValueBool(std::size_t i, bool v) {
    if (m_values[i].b == v) return;
    m_values[i].b = v;
    ++m_valuesStamp;
}
bool Animator::getBool(std::string_view name) const {
    int i = paramIndex(m_controller.get(), name, AnimatorParameter::Type::Bool);
    // Triggers answer here as well: true means set and not yet used up.
    if (i < 0) i = paramIndex(m_controller.get(), name, AnimatorParameter::Type::Trigger);
    return i >= 0 && m_values[static_cast<std::size_t>(i)].b;
}
int Animator::getInteger(std::string_view name) const {
    int i = paramIndex(m_controller.get(), name, AnimatorParameter::Type::Int);
    return i >= 0 ? m_values[static_cast<std::size_t>(i)].i : 0;
}
float Animator::getFloat(std::string_view name) const {
    int i = paramIndex(m_controller.get(), name, AnimatorParameter::Type::Float);
    return i >= 0 ? m_values[static_cast<std::size_t>(i)].f : 0.0f;
}
bool Animator::hasParameter(std::string_view name) const {
    return m_controller && m_controller->findParameter(name) >= 0;
}

const AnimatorState* Animator::currentState(int layer) const {
    if (!m_controller || layer < 0 || static_cast<std::size_t>(layer) >= m_layers.size()) return nullptr;
    const LayerRun& run = m_layers[static_cast<std::size_t>(layer)];
    if (run.state < 0) return nullptr;
    // Points into the controller, so it must not be kept past a change of controller.
    return &m_controller->layers()[static_cast<std::size_t>(layer)]
                .states[static_cast<std::size_t>(run.state)];
}

int Animator::currentStateFullPathHash(int layer) const {
    const AnimatorState* s = currentState(layer);
    return s ? s->hash : 0;
}

bool Animator::isInState(std::string_view name, int layer) const {
    const AnimatorState* s = currentState(layer);
    return s && (s->name == name || s->fullPath == name);
}

float Animator::currentStateTime(int layer) const {
    if (!currentState(layer)) return 0;
    return m_layers[static_cast<std::size_t>(layer)].time;
}

float Animator::currentStateNormalizedTime(int layer) const {
    const AnimatorState* s = currentState(layer);
    if (!s) return 0;
    const LayerRun& run = m_layers[static_cast<std::size_t>(layer)];
    // A looping clip of 2 s that has wrapped twice and stands at 0.5 s gives 2 + 0.25 = 2.25. A
    // clip that does not loop keeps counting past 1. Without a clip length the answer is 0 on
    // arrival and 1 once time has passed, so an exit time up to 1 can still be met.
    const float len = s->clip && s->clip->length > 0 ? s->clip->length : 0;
    if (len <= 0) return run.time > 0 ? 1.0f : 0.0f;
    return static_cast<float>(run.loops) + run.time / len;
}

void Animator::play(std::string_view state, int layer) {
    if (!m_controller || !isActiveAndEnabled()) return;  // onEnable starts from the default state
    int s = m_controller->findState(state, layer);
    if (s < 0) return;
    enter(static_cast<std::size_t>(layer), s);
    // Poses at once instead of waiting for the next step(), except in playback, where step()
    // leaves the objects alone as well.
    if (!m_playback) apply(static_cast<std::size_t>(layer));
}

// Starts a state from time 0 and finds the objects its tracks move. Paths are resolved once here
// and not in each frame, so a child added or renamed later is not picked up until the state is
// entered again.
void Animator::enter(std::size_t layer, int state) {
    LayerRun& run = m_layers[layer];
    run.state = state;
    run.time = 0;
    run.loops = 0;
    // Tells the next step() to include events at exactly time 0, which its range would otherwise
    // leave out.
    run.entered = true;
    run.quietState = -1;
    run.targets.clear();
    run.eulerMemo.clear();
    const AnimatorState& s = m_controller->layers()[layer].states[static_cast<std::size_t>(state)];
    if (!s.clip) return;
    for (const auto& track : s.clip->tracks) {
        GameObject* o = &gameObject();
        std::string_view path = track.path;
        // Walks the path part by part: "Body/Leg" looks for Body under this object, then Leg under
        // Body. An empty path means the animator's own object, and a missing child ends the walk
        // with null.
        while (o && !path.empty()) {
            std::size_t slash = path.find('/');
            std::string_view part = path.substr(0, slash);
            if (!part.empty()) o = o->findChild(part);
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        }
        // A missing target is stored too, because apply() pairs targets and memos with tracks by
        // index.
        run.targets.emplace_back(o);
        run.eulerMemo.emplace_back();
    }
}

float Animator::stateSpeed(const AnimatorState& s) const {
    // The factors multiply: a state at 0.5 in an animator at 2 with a parameter of 1.5 runs at 1.5
    // times normal speed.
    float k = s.speed * speed;
    if (s.speedParameter >= 0 && static_cast<std::size_t>(s.speedParameter) < m_values.size())
        k *= m_values[static_cast<std::size_t>(s.speedParameter)].f;
    return k;
}

// The conditions are joined by "and"; a transition with none passes, which is how one that waits
// just for its exit time works.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
    const auto& params = m_controller->parameters();
    for (const AnimatorCondition& c : t.conditions) {
        // An unknown parameter fails the transition even for IfNot, so a misspelt name cannot make
        // it fire by itself.
        if (c.parameter < 0 || static_cast<std::size_t>(c.parameter) >= params.size()) return false;
        const AnimatorParameter::Type type = params[static_cast<std::size_t>(c.parameter)].type;
        const Value& v = m_values[static_cast<std::size_t>(c.parameter)];
        // Integers are compared as floats, so one set of comparisons serves both number types.
        const float x = type == AnimatorParameter::Type::Int ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case AnimatorCondition::Mode::If:
                ok = v.b;
                break;
            case AnimatorCondition::Mode::IfNot:
                ok = !v.b;
                break;
            case AnimatorCondition::Mode::Equals:
                ok = x == c.threshold;
                break;
            case AnimatorCondition::Mode::NotEqual:
                ok = x != c.threshold;
                break;
            case AnimatorCondition::Mode::Greater:
                ok = x > c.threshold;
                break;
            case AnimatorCondition::Mode::Less:
                ok = x < c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Uses up the triggers of the transition taken and no others, so a trigger that another transition
// waits for stays set.
void Animator::consumeTriggers(const AnimatorTransition& t) {
    const auto& params = m_controller->parameters();
    for (const AnimatorCondition& c : t.conditions)
        if (c.parameter >= 0 &&
            params[static_cast<std::size_t>(c.parameter)].type == AnimatorParameter::Type::Trigger)
            setValueBool(static_cast<std::size_t>(c.parameter), false);
}

// Sends the event to the active components of this object. The result is false when the animator
// was destroyed or disabled meanwhile, and the caller must then leave it alone.
bool Animator::dispatchEvent(const std::string& name) {
    Weak<Animator> self(this);
    Weak<GameObject> obj(&gameObject());
    for (std::size_t i = 0;; ++i) {
        // Looked up anew for each component, since a handler may destroy the object. Counting by
        // index also copes with handlers that add components and so move the list.
        GameObject* o = obj.get();
        if (!o || !self) return false;
        if (i >= o->components().size()) break;
        Component* c = o->components()[i].get();
        if (c->isActiveAndEnabled()) c->onAnimationEvent(name);
    }
    return self && isActiveAndEnabled();
}

// Fires the events after `from` and up to and including `to`; includeFrom adds those at `from`
// itself. Steps that share a border thus fire an event on it once: 0 to 0.5 fires one at 0.5, and
// 0.5 to 1 does not.
bool Animator::fireEvents(const AnimationClip& clip, float from, float to, bool includeFrom,
                          std::shared_ptr<const AnimatorController>& hold) {
    if (clip.events.empty()) return true;
    for (const AnimationEvent& e : clip.events) {
        if (e.time > to) break;
        if (e.time < from || (!includeFrom && e.time == from)) continue;
        // Taken before the first handler runs, as that handler may release the controller that
        // owns this clip.
        if (!hold) hold = m_controller;
        if (!dispatchEvent(e.name)) return false;
    }
    return true;
}

void Animator::step(float dt) {
    if (!m_controller || m_playback) return;
    // An event may destroy this animator or give it another controller, and the clip being
    // read must outlive it until we notice: the controller is held from the first event on
    // (most steps fire none, and a hold costs two atomic operations).
    const AnimatorController* const ctrl = m_controller.get();
    std::shared_ptr<const AnimatorController> hold;
    Weak<Animator> self(this);
    for (std::size_t l = 0; l < ctrl->layers().size(); ++l) {
        // A handler run for an earlier layer may have set another controller, which resizes
        // m_layers and makes `ctrl` out of date.
        if (l >= m_layers.size() || m_controller.get() != ctrl) return;
        LayerRun& run = m_layers[l];
        if (run.state < 0) continue;
        const AnimatorLayer& layer = ctrl->layers()[l];
        const int stateBefore = run.state;
        const AnimatorState& st = layer.states[static_cast<std::size_t>(run.state)];
        const AnimationClip* clip = st.clip.get();
        // Negative speeds hold the time still; clips are not played backwards.
        const float advance = std::max(0.0f, dt * stateSpeed(st));
        const bool first = run.entered;
        run.entered = false;

        if (clip && clip->length > 0) {
            // The new time is stored before any event runs: a handler may destroy this
            // animator, after which nothing of it may be touched.
            const float len = clip->length;
            const float from = run.time;
            float t = from + advance;
            if (!clip->loop || t < len) {
                run.time = t;
                // A clip that does not loop has its event range cut at its end, while run.time
                // goes on growing for the exit times. Events at the end therefore fire once, not
                // in later steps.
                if (!fireEvents(*clip, from, clip->loop ? t : std::min(t, len), first, hold)) return;
            } else {
                int passes = 0;
                // With a length of 1, a start at 0.75 and an advance of 2.5, t is 3.25: three
                // passes and 0.25 left. Events then fire from 0.75 to 1, over two whole passes,
                // and from 0 to 0.25.
                while (t >= len) {
                    t -= len;
                    ++passes;
                }
                run.time = t;
                run.loops += passes;
                // Each pass fires its events once, up to a few passes in one long frame.
                if (!fireEvents(*clip, from, len, first, hold)) return;
                // With six passes in one step, three whole ones are fired between the first part
                // and the last; the remaining two are left out, though run.loops counts them all.
                for (int p = 1; p < std::min(passes, 4); ++p)
                    if (!fireEvents(*clip, 0, len, true, hold)) return;
                if (!fireEvents(*clip, 0, t, true, hold)) return;
            }
            if (!self) return;
        } else {
            run.time += advance;
        }
        if (run.state != stateBefore || m_controller.get() != ctrl) continue;  // an event moved us on

        const AnimatorTransition* chosen = nullptr;
        // A search that found nothing and asked for no time would give the same answer until the
        // state or a parameter changes. The state and stamp noted below let this step skip it.
        if (run.quietState != run.state || run.quietStamp != m_valuesStamp) {
            float normalized = 0;
            bool waitsOnTime = false;  // normalized asked for (and so worked out)
            const std::size_t from = static_cast<std::size_t>(run.state);
            // Transitions from any state are tried before the current state's own, and within each
            // list the first that fits wins, so the order of adding them is their priority.
            for (int pass = 0; pass < 2 && !chosen; ++pass) {
                if (pass == 1 && from >= layer.transitionsFrom.size()) break;
                const std::vector<int>& candidates = pass == 0 ? layer.anyStateTransitions : layer.transitionsFrom[from];
                for (const int index : candidates) {
                    const AnimatorTransition& t = layer.transitions[static_cast<std::size_t>(index)];
                    if (t.to < 0 || static_cast<std::size_t>(t.to) >= layer.states.size()) continue;
                    // Without this test, a condition that stays true would restart the same state
                    // in each frame.
                    if (pass == 0 && t.to == run.state && !t.canTransitionToSelf) continue;
                    if (t.hasExitTime) {
                        // Worked out once at most, when the first transition with an exit time
                        // asks for it.
                        if (!waitsOnTime) normalized = currentStateNormalizedTime(static_cast<int>(l));
                        waitsOnTime = true;
                        if (normalized < t.exitTime) continue;
                    }
                    if (!conditionsHold(t)) continue;
                    chosen = &t;
                    break;
                }
            }
            // With an exit time involved, passing time alone can change the answer, so the layer
            // is not marked quiet.
            if (!chosen && !waitsOnTime) {
                run.quietState = run.state;
                run.quietStamp = m_valuesStamp;
            }
        }
        // The state being left is posed at its last time first, so a jump that ends on the
        // ground leaves the body on the ground even if the next clip does not move it.
        apply(l);
        if (chosen) {
            // Used up before the new state starts, so the same trigger can't carry the layer
            // through a second transition on the next step.
            consumeTriggers(*chosen);
            // The new state starts at 0; time beyond the exit point is not carried over. Posing it
            // right after shows its first pose in this frame.
            enter(l, chosen->to);
            apply(l);
        }
    }
}

// Writes the layer's current pose to its targets without advancing anything. Layers are applied in
// order, so where two of them move the same property of an object, the later one stands.
void Animator::apply(std::size_t l) {
    LayerRun& run = m_layers[l];
    if (run.state < 0) return;
    const AnimatorState& st = m_controller->layers()[l].states[static_cast<std::size_t>(run.state)];
    const AnimationClip* clip = st.clip.get();
    if (!clip) return;
    // Holds the last pose of a clip that does not loop: 3 s into a 1 s clip it samples at 1 s.
    const float t = clip->loop ? run.time : std::min(run.time, clip->length);
    for (std::size_t k = 0; k < clip->tracks.size() && k < run.targets.size(); ++k) {
        GameObject* o = run.targets[k].get();
        // Either the path led nowhere when the state was entered, or the object has been destroyed
        // since.
        if (!o) continue;
        const AnimationClip::Track& track = clip->tracks[k];
        if (track.keys.empty()) continue;
        Transform& tr = o->transform();
        switch (track.property) {
            case AnimationClip::Property::Position:
                // The key hint lives in the memo for all kinds of track, although the rest of the
                // memo serves Euler tracks alone.
                tr.setLocalPosition(AnimationClip::sampleVec(track, t, run.eulerMemo[k].keyHint));
                break;
            case AnimationClip::Property::Scale:
                tr.setLocalScale(AnimationClip::sampleVec(track, t, run.eulerMemo[k].keyHint));
                break;
            case AnimationClip::Property::EulerRotation: {
                auto& memo = run.eulerMemo[k];
                const Vec3 e = AnimationClip::sampleVec(track, t, memo.keyHint);
                // Unchanged angles reuse the stored rotation. Otherwise the axes whose angle
                // changed are rebuilt, so a spin about y recomputes turnY and keeps the other two.
                if (!memo.set || !sameBits(e, memo.euler)) {
                    // Composed as eulerDeg composes them, so the rotation is the same to the bit.
                    if (!memo.set || !sameBits(e.x, memo.euler.x)) memo.turnX = angleAxisDeg(e.x, Vec3(1, 0, 0));
                    if (!memo.set || !sameBits(e.y, memo.euler.y)) memo.turnY = angleAxisDeg(e.y, Vec3(0, 1, 0));
                    if (!memo.set || !sameBits(e.z, memo.euler.z)) memo.turnZ = angleAxisDeg(e.z, Vec3(0, 0, 1));
                    memo.euler = e;
                    // A turn by an exact zero is the identity, and a product with it gives the
                    // other factor back (the sign of a zero aside): a spin about one axis
                    // costs no product.
                    Quat q = memo.turnY;
                    // The product is Y × X × Z, which turns about z first, then x, then y.
                    // Quaternion products depend on their order, so the two lines must not change
                    // places.
                    if (!isIdentity(memo.turnX)) q = isIdentity(q) ? memo.turnX : q * memo.turnX;
                    if (!isIdentity(memo.turnZ)) q = isIdentity(q) ? memo.turnZ : q * memo.turnZ;
                    memo.rotation = q;
                    memo.set = true;
                }
                tr.setLocalRotation(memo.rotation);
                break;
            }
            case AnimationClip::Property::Rotation:
                tr.setLocalRotation(AnimationClip::sampleQuat(track, t, run.eulerMemo[k].keyHint));
                break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// System

AnimatorSystem::AnimatorSystem(Engine&) {
    m_animators.reserve(512);
}

AnimatorSystem::~AnimatorSystem() {
    // The system may go before its animators; cutting their links keeps their destructors from
    // calling into it afterwards.
    for (Animator* a : m_animators)
        if (a) {
            a->m_system = nullptr;
            a->m_slot = -1;
        }
}

void AnimatorSystem::add(Animator& a) {
    // Enabling twice must not list an animator twice, or it would be stepped twice in a frame.
    if (a.m_system) return;
    a.m_system = this;
    // The slot is the animator's index in the list, which lets remove() find it without a search.
    a.m_slot = static_cast<std::int32_t>(m_animators.size());
    m_animators.push_back(&a);
    ++m_live;
}

void AnimatorSystem::remove(Animator& a) {
    if (a.m_system != this || a.m_slot < 0) return;
    // Leaves a hole instead of erasing. remove() may run inside update() through an event handler,
    // and erasing would shift the rest so that one is passed over.
    m_animators[static_cast<std::size_t>(a.m_slot)] = nullptr;
    a.m_system = nullptr;
    a.m_slot = -1;
    --m_live;
    m_needsCompaction = true;
}

void AnimatorSystem::update(float scaledDt, float unscaledDt) {
    if (m_needsCompaction) {
        // Closing the holes before the pass keeps the stepping order. [A, null, C] becomes [A, C],
        // and C's slot must go from 2 to 1, or removing it later would clear the wrong place.
        m_animators.erase(std::remove(m_animators.begin(), m_animators.end(), nullptr), m_animators.end());
        for (std::size_t i = 0; i < m_animators.size(); ++i)
            m_animators[i]->m_slot = static_cast<std::int32_t>(i);
        m_needsCompaction = false;
    }
    // Animators enabled during this pass wait for the next frame.
    const std::size_t n = m_animators.size();
    // The entry is read by index each time, because an animator enabled during the pass may make
    // the list move, and one removed during it has left a null.
    for (std::size_t i = 0; i < n; ++i)
        if (Animator* a = m_animators[i]) a->step(a->unscaledTime ? unscaledDt : scaledDt);
}

}  // namespace lh
