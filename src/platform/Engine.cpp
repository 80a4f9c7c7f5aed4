/*
 * Builds the game's subsystems, makes the engine reachable through a global pointer and runs one
 * frame in a fixed order. tick advances time first, so the later steps work from the same frame
 * time, and leaves destruction to the end, after the steps that may still use the objects.
 */
#include "platform/Engine.h"

#include <cassert>

#include "platform/Ads.h"
#include "platform/Analytics.h"
#include "platform/Animator.h"
#include "platform/App.h"
#include "platform/Audio.h"
#include "platform/DateTime.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Resources.h"
#include "platform/Review.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/Tween.h"
#include "platform/Ui.h"

namespace lh {

namespace {
Engine* g_current = nullptr;
}

Engine::Engine(EngineConfig config)
    : m_random(config.seed), m_screenWidth(config.screenWidth), m_screenHeight(config.screenHeight) {
    m_previous = g_current;
    // Set before the subsystems are built, so a constructor that asks for the current engine finds
    // this one.
    g_current = this;
    m_settings = SettingsStore::openInMemory();
    m_clock = std::make_unique<Clock>();
    m_app = std::make_unique<App>(*this);
    m_input = std::make_unique<Input>();
    m_resources = std::make_unique<Resources>();
    m_audio = std::make_unique<AudioMixer>(*this);
    m_analytics = std::make_unique<AnalyticsService>();
    m_ads = std::make_unique<AdsService>(*this);
    m_review = std::make_unique<ReviewService>(*this);
    m_tweens = std::make_unique<TweenSystem>(*this);
    m_physics = std::make_unique<Physics>(*this);
    m_animators = std::make_unique<AnimatorSystem>(*this);
    m_ui = std::make_unique<EventSystem>(*this);
    m_scene = std::make_unique<Scene>(*this);
}

Engine::~Engine() {
    // Routine frames go first: they may point at components of the scene.
    m_routines.clear();
    m_scene.reset();
    // Hands the pointer back to the engine that was current before, which suits engines that nest
    // and end in reverse order.
    if (g_current == this) g_current = m_previous;
}

Engine& Engine::current() {
    // The check disappears in builds with NDEBUG, so callers that may run without an engine ask
    // hasCurrent() first, as DateTime::now does.
    assert(g_current && "no engine");
    return *g_current;
}

bool Engine::hasCurrent() { return g_current != nullptr; }

void Engine::setSettingsStore(std::unique_ptr<SettingsStore> store) { m_settings = std::move(store); }

void Engine::tick(float realSeconds) {
    m_time.advance(realSeconds);
    // 1. input
    m_input->beginFrame();
    m_ui->processPointer();
    m_ui->processFocus();
    // 2.-3. starts and updates
    m_scene->runStarts();
    m_scene->runUpdates();
    // 4. routines, tweens, animation, service completions
    m_routines.resumeDue(m_time.timeExact(), m_time.realtimeExact(), m_time.frameCount());
    // Runs after the updates, so a tween's value is written over what an update set in the same
    // frame, and late updates see the result.
    m_tweens->update(m_time.deltaTime(), m_time.unscaledDeltaTime());
    m_animators->update(m_time.deltaTime(), m_time.unscaledDeltaTime());
    m_ads->pump();
    m_review->pump();
    // 5. late updates
    m_scene->runLateUpdates();
    // 6. contacts
    m_physics->step();
    // 7. destruction
    m_scene->flushDestroyed(m_time.timeExact());
}

void Engine::onComponentDisabled(Component& c) { m_tweens->onOwnerDisabled(c); }

}  // namespace lh
