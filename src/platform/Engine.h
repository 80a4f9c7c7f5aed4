// The runtime the game runs in: owns the scene, the clocks, the routine scheduler and every
// platform system and service, and runs one frame per tick():
//   1. input is latched (pressed / released / held this frame); UI pointer events dispatched
//   2. start() of components enabled since the last frame
//   3. update() of every live component, in creation order
//   4. routines whose wait is over resume; tweens advance; animators step; service
//      completions (videos, review flow) are delivered
//   5. lateUpdate()
//   6. contact volumes are tested (swept along the motion) and enter calls dispatched
//   7. destruction requested this frame (or due now) is carried out
// The frontend draws after tick() returns. There is one engine at a time: Engine::current().
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Routine.h"
#include "platform/Time.h"

namespace lh {

class Scene;
class Component;
class TweenSystem;
class Physics;
class AnimatorSystem;
class Input;
class EventSystem;
class Resources;
class AudioMixer;
class SettingsStore;
class Clock;
class App;
class AdsService;
class AnalyticsService;
class ReviewService;

struct EngineConfig {
    std::uint32_t seed = 1;
    int screenWidth = 720;    // pixels; the interface is laid out for 720 × 1280
    int screenHeight = 1280;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool hasCurrent();

    Time& time() { return m_time; }
    const Time& time() const { return m_time; }
    RoutineScheduler& routines() { return m_routines; }
    Random& random() { return m_random; }
    Log& log() { return m_log; }
    Scene& scene() { return *m_scene; }

    TweenSystem& tweens() { return *m_tweens; }
    Physics& physics() { return *m_physics; }
    AnimatorSystem& animators() { return *m_animators; }
    Input& input() { return *m_input; }
    EventSystem& ui() { return *m_ui; }
    Resources& resources() { return *m_resources; }
    AudioMixer& audio() { return *m_audio; }
    SettingsStore& settings() { return *m_settings; }
    Clock& clock() { return *m_clock; }
    App& app() { return *m_app; }
    AdsService& ads() { return *m_ads; }
    AnalyticsService& analytics() { return *m_analytics; }
    ReviewService& review() { return *m_review; }

    // Replaces the settings store (the default is an in-memory store).
    void setSettingsStore(std::unique_ptr<SettingsStore> store);

    int screenWidth() const { return m_screenWidth; }
    int screenHeight() const { return m_screenHeight; }
    void setScreenSize(int w, int h) {
        m_screenWidth = w;
        m_screenHeight = h;
    }

    // Runs one frame of `realSeconds` of real time.
    void tick(float realSeconds);

    // Called when a component stops being live: its routines and owned tweens end.
    void onComponentDisabled(Component& c);

private:
    Time m_time;
    RoutineScheduler m_routines;
    Random m_random;
    Log m_log;
    int m_screenWidth;
    int m_screenHeight;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<Clock> m_clock;
    std::unique_ptr<App> m_app;
    std::unique_ptr<Input> m_input;
    std::unique_ptr<Resources> m_resources;
    std::unique_ptr<AudioMixer> m_audio;
    std::unique_ptr<AnalyticsService> m_analytics;
    std::unique_ptr<AdsService> m_ads;
    std::unique_ptr<ReviewService> m_review;
    std::unique_ptr<TweenSystem> m_tweens;
    std::unique_ptr<Physics> m_physics;
    std::unique_ptr<AnimatorSystem> m_animators;
    std::unique_ptr<EventSystem> m_ui;
    std::unique_ptr<Scene> m_scene;  // last: destroyed first, while the systems still exist
    Engine* m_previous = nullptr;
};

inline Engine& engine() { return Engine::current(); }

}  // namespace lh
