#include "services/AudioManager.h"

#include <cmath>

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "progress/PlayerSettings.h"
#include "game/GameManager.h"
#include "run/RoadGenerator.h"

namespace lh {

namespace {
bool soundIsOn() {
    PlayerSettings* ps = PlayerSettings::instance();
    return ps && ps->soundOn();
}
bool musicIsOn() {
    PlayerSettings* ps = PlayerSettings::instance();
    return ps && ps->musicOn();
}
}  // namespace

void AudioManager::PlaySoundInterval(AudioSource* audio, float from, float to) {
    if (!audio) return;
    audio->setTime(from);
    audio->play();
    audio->setScheduledEndTime(Engine::current().audio().dspTime() + static_cast<double>(to - from));
}

Routine AudioManager::Fade(AudioSource* audio, float from, float to, Callback callback) {
    // The source is a child of the manager's object, so it outlives the routine that fades it.
    if (!audio) co_return;
    const float step = kFadeStep;
    if (from == -1.0f) from = audio->volume();
    const bool down = from > to;
    audio->setVolume(from);
    // Each step reads the source's own volume: the run music's fade is never cancelled, so a
    // continued run's fade-in may overlap the first one on the same source.
    while (std::fabs(audio->volume() - to) >= step) {
        audio->setVolume(audio->volume() + (down ? -step : step));
        co_await WaitGameSeconds{kFadeWait};
    }
    if (callback) callback();
}

void AudioManager::effect(AudioSource* s, float from, float to) {
    if (!soundIsOn()) return;
    PlaySoundInterval(s, from, to);
}

void AudioManager::run() { effect(m_run, 0.1f, 0.4f); }
void AudioManager::jump() { effect(m_jump, 0.1f, 1.0f); }
void AudioManager::laser() { effect(m_laser, 0.2f, 1.0f); }
void AudioManager::woodDestroy() { effect(m_woodDestroy, 0.2f, 1.0f); }
void AudioManager::laserDestroy() { effect(m_laserDestroy, 0.0f, 1.0f); }
void AudioManager::drag() { effect(m_drag, 0.2f, 0.8f); }
void AudioManager::kick() { effect(m_kick, 0.0f, 0.3f); }
void AudioManager::coin() { effect(m_coin, 0.0f, 0.3f); }
void AudioManager::diamond() { effect(m_diamond, 0.2f, 1.5f); }
void AudioManager::deflectorShield() { effect(m_deflectorShield, 0.0f, 0.9f); }
void AudioManager::jellyBeam() { effect(m_jellyBeam, 0.0f, 5.0f); }
void AudioManager::click() { effect(m_click, 0.0f, 0.9f); }
void AudioManager::lose() { effect(m_lose, 0.0f, 5.0f); }
void AudioManager::landing() { effect(m_landing, 0.0f, 5.0f); }
void AudioManager::boom() { effect(m_boom, 0.0f, 3.0f); }
void AudioManager::carRoad() { effect(m_carRoad, 0.0f, 3.0f); }
void AudioManager::bombShoot() { effect(m_bombShoot, 0.0f, 3.0f); }
void AudioManager::openBox() { effect(m_openBox, 0.0f, 2.2f); }

void AudioManager::gameBackground() {
    if (!musicIsOn() || !m_gameBackground) return;
    m_gameBackground->stop();
    m_gameBackground->play();
    // Not remembered: nothing cancels the run music's fade-in.
    startRoutine(Fade(m_gameBackground, 0.0f, kGameBackgroundVolume, {}));
}

void AudioManager::stopGameBackground() {
    if (m_gameBackground) m_gameBackground->stop();
}

void AudioManager::menu() {
    if (!musicIsOn() || !m_menu) return;
    m_menu->stop();
    m_menu->play();
    // A fade-out still running (a run that ended within its 2.4 s) would stop the music it
    // left behind; only the newest menu fade may act.
    stopRoutine(menuFade);
    menuFade = startRoutine(Fade(m_menu, 0.0f, menuVolume, {}));
}

void AudioManager::stopMenu() {
    stopRoutine(menuFade);
    if (!m_menu) return;
    m_menu->setVolume(0);
    m_menu->stop();
}

void AudioManager::stopMenuFade() {
    stopRoutine(menuFade);
    if (!m_menu) return;
    AudioSource* src = m_menu;
    menuFade = startRoutine(Fade(src, -1.0f, 0.0f, [src] { src->stop(); }));
}

void AudioManager::stopRun() {
    if (!soundIsOn() || !m_run) return;
    m_run->pause();
}

void AudioManager::setSoundOn(bool /*on*/) {
    // Effects read the saved switch each time they play; those already playing finish.
}

void AudioManager::setMusicOn(bool on) {
    if (on) {
        GameManager* gm = GameManager::instance();
        RoadGenerator* road = RoadGenerator::instance();
        const bool running = gm && gm->state == GameManager::State::Play && road && road->speed > 0;
        if (running)
            gameBackground();
        else
            menu();
    } else {
        stopGameBackground();
        stopMenu();
    }
}

}  // namespace lh
