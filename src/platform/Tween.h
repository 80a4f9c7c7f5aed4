// Tweens: values animated over time (moves, rotations, scales, colour and alpha fades, a float
// through a getter and setter, paths) and sequences of them. The engine advances them in frame
// step 4 (update) and ends a component's owned tweens when it stops being live (onOwnerDisabled).
//
// Rules every tween follows:
// - It runs in scaled game time (time scale 0 freezes it) unless setUpdateReal(true).
// - It holds its target by weak handle and ends silently (no callback) once the target is gone;
//   with setOwner(c) it also ends silently when component c is disabled or destroyed.
// - Its start value is read when it starts (after its delay), so a tween appended to a sequence
//   starts from wherever the previous step left the target. A from() tween instead jumps to the
//   given value at once and animates back to the value the target had then.
// - On completion the end value is written exactly, then onComplete runs; the callback may start
//   or kill tweens and destroy objects.
// - Loops count plays: setLoops(6, Yoyo) plays forwards, backwards, ... six times and so ends
//   where it began; -1 loops forever. The delay comes once, before the first play.
// Records live in a pool with stable addresses; a handle is an index and a generation and reads
// as inactive once its tween ended or was killed. A warm frame allocates nothing.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "platform/Ease.h"
#include "platform/Engine.h"
#include "platform/Function.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace lh {

class Component;
class GameObject;
class Graphic;
class TweenSystem;

enum class LoopType { Restart, Yoyo };
enum class PathType { Linear, CatmullRom };

// Handle to one running tween; a default-constructed one is inactive. Setters return *this so
// that calls chain; they are meant for the frame the tween was made in (before it starts, and
// before it is appended to a sequence). Every call on an inactive handle does nothing.
class Tween {
public:
    Tween() = default;

    Tween& setEase(Ease e);
    Tween& setDelay(float seconds);
    // loops = number of plays; -1 plays forever (then there is no completion).
    Tween& setLoops(int loops, LoopType type = LoopType::Restart);
    Tween& onComplete(Callback cb);
    // True: runs in real time, unaffected by the time scale (pause menus, slow motion).
    Tween& setUpdateReal(bool real);
    // The tween ends silently when `owner` is disabled or destroyed.
    Tween& setOwner(Component* owner);
    // Turns the tween around: the target jumps to the tween's end value now and animates back
    // to the value it has now. Not meaningful for paths (ignored there).
    Tween& from();

    // Ends the tween. With complete = true the end value is written and onComplete runs first.
    void kill(bool complete = false);
    bool isActive() const;
    // Delay plus all plays, in seconds of the tween's clock; infinite when it loops forever.
    float duration() const;

private:
    friend class TweenSystem;
    friend class Sequence;
    Tween(TweenSystem* sys, std::uint32_t index, std::uint32_t generation)
        : m_sys(sys), m_index(index), m_generation(generation) {}
    TweenSystem* m_sys = nullptr;
    std::uint32_t m_index = 0;
    std::uint32_t m_generation = 0;
};

// Handle to a sequence: tweens played one after another; a joined tween runs together with the
// item appended before it, so a joined group lasts as long as its longest member. The sequence
// owns its items: they are driven by it, and killing it kills them. When the target of any item
// is destroyed the whole sequence ends silently (its completion would act on a half-gone scene).
class Sequence {
public:
    Sequence() = default;

    Sequence& append(Tween t);
    Sequence& join(Tween t);
    Sequence& appendInterval(float seconds);
    Sequence& setDelay(float seconds);
    Sequence& onComplete(Callback cb);
    Sequence& setUpdateReal(bool real);
    Sequence& setOwner(Component* owner);

    void kill(bool complete = false);
    bool isActive() const;
    // Delay plus the sum of the appended items, in seconds.
    float duration() const;

private:
    friend class TweenSystem;
    Sequence(TweenSystem* sys, std::uint32_t index, std::uint32_t generation)
        : m_sys(sys), m_index(index), m_generation(generation) {}
    TweenSystem* m_sys = nullptr;
    std::uint32_t m_index = 0;
    std::uint32_t m_generation = 0;
};

class TweenSystem {
public:
    explicit TweenSystem(Engine& engine);  // the engine makes the one tween system
    ~TweenSystem();
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // Transform tweens. A null object gives an inactive handle.
    Tween move(GameObject* obj, const Vec3& worldTo, float seconds);
    Tween moveLocal(GameObject* obj, const Vec3& localTo, float seconds);
    Tween rotate(GameObject* obj, const Quat& worldTo, float seconds);
    Tween rotate(GameObject* obj, const Vec3& worldEulerDegTo, float seconds);
    Tween rotateLocal(GameObject* obj, const Quat& localTo, float seconds);
    Tween rotateLocal(GameObject* obj, const Vec3& localEulerDegTo, float seconds);
    Tween scale(GameObject* obj, const Vec3& localScaleTo, float seconds);
    Tween scale(GameObject* obj, float uniformTo, float seconds);

    // Colour tweens of images, labels and renderers. fade changes only the alpha.
    Tween fade(Graphic* g, float alphaTo, float seconds);
    Tween color(Graphic* g, const Color& to, float seconds);

    // A float read through `getter` when the tween starts and written through `setter` each
    // frame. The tween ends silently when `lifetimeTarget` (usually the component whose field
    // it animates) is destroyed; an empty or expired target gives an inactive handle.
    Tween floatTo(Weak<Object> lifetimeTarget, Function<float()> getter, Function<void(float)> setter,
                  float to, float seconds);

    // Moves through world points at constant speed along the curve, 10 samples per segment.
    // The path starts from where the object stands when the tween starts; `points` are the
    // points that follow. A first point equal to the start position is dropped, so callers may
    // also pass the whole path including its start.
    Tween path(GameObject* obj, std::span<const Vec3> points, float seconds, PathType type = PathType::Linear);
    Tween path(GameObject* obj, std::initializer_list<Vec3> points, float seconds,
               PathType type = PathType::Linear) {
        return path(obj, std::span<const Vec3>(points.begin(), points.size()), seconds, type);
    }

    Sequence sequence();

    // Ends every tween on this object, graphic or lifetime target (not those inside sequences,
    // which end with their sequence). Returns how many ended.
    int killTweensOf(const Object* target, bool complete = false);
    void killAll();
    // Tweens and sequences running (items inside sequences included).
    int activeCount() const { return m_aliveCount; }

    // Frame step 4: advances every running tween by the frame time of its clock.
    void update(float scaledDt, float unscaledDt);
    // A component stopped being live: the tweens and sequences it owns end silently.
    void onOwnerDisabled(Component& c);

    static constexpr int kPathResolution = 10;  // samples per path segment
    static constexpr std::size_t kPathRoom = 8;  // points a path slot keeps room for

private:
    friend class Tween;
    friend class Sequence;
    struct Record;
    enum class Kind : std::uint8_t;

    Record* get(std::uint32_t index, std::uint32_t generation);
    const Record* get(std::uint32_t index, std::uint32_t generation) const;
    Record& at(std::uint32_t index);
    Record& create(Kind kind, Object* target, float seconds);
    Tween handleOf(Record& r);

    void advance(Record& r, double dt);
    void advanceSequence(Record& s, double dt);
    bool applyAt(Record& r, double elapsed);  // true once the tween reached its end
    void captureStart(Record& r);
    void applyValue(Record& r, float eased);
    Vec3 pathPoint(const Record& r, float eased) const;
    bool targetsAlive(const Record& r) const;
    void complete(Record& r);
    void finish(Record& r);  // marks dead; items of a sequence go with it
    void makeFrom(Record& r);
    void addToSequence(Record& seq, Tween t, bool joined);

    std::vector<std::unique_ptr<Record[]>> m_chunks;
    std::uint32_t m_capacity = 0;
    std::vector<std::uint32_t> m_free;
    std::vector<std::uint32_t> m_running;  // slots in use, in creation order
    int m_aliveCount = 0;
};

// The current engine's tween system.
inline TweenSystem& tweens() { return engine().tweens(); }

}  // namespace lh
