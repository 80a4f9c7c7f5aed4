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

void AudioManager::playSoundInterval(AudioSource* audio, float from, float to) {
    if (!audio) return;
    audio->setTime(from);
    audio->play();
    audio->setScheduledEndTime(Engine::current().audio().dspTime() + static_cast<double>(to - from));
}

Routine AudioManager::fade(AudioSource* audio, float from, float to, Callback callback) {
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
    playSoundInterval(s, from, to);
}

void AudioManager::run() {
    effect(runSound, 0.1f, 0.4f);
}
void AudioManager::jump() {
    effect(jumpSound, 0.1f, 1.0f);
}
void AudioManager::laser() {
    effect(laserSound, 0.2f, 1.0f);
}
void AudioManager::woodDestroy() {
    effect(woodDestroySound, 0.2f, 1.0f);
}
void AudioManager::laserDestroy() {
    effect(laserDestroySound, 0.0f, 1.0f);
}
void AudioManager::drag() {
    effect(dragSound, 0.2f, 0.8f);
}
void AudioManager::kick() {
    effect(kickSound, 0.0f, 0.3f);
}
void AudioManager::coin() {
    effect(coinSound, 0.0f, 0.3f);
}
void AudioManager::diamond() {
    effect(diamondSound, 0.2f, 1.5f);
}
void AudioManager::deflectorShield() {
    effect(deflectorShieldSound, 0.0f, 0.9f);
}
void AudioManager::jellyBeam() {
    effect(jellyBeamSound, 0.0f, 5.0f);
}
void AudioManager::click() {
    effect(clickSound, 0.0f, 0.9f);
}
void AudioManager::lose() {
    effect(loseSound, 0.0f, 5.0f);
}
void AudioManager::landing() {
    effect(landingSound, 0.0f, 5.0f);
}
void AudioManager::boom() {
    effect(boomSound, 0.0f, 3.0f);
}
void AudioManager::carRoad() {
    effect(carRoadSound, 0.0f, 3.0f);
}
void AudioManager::bombShoot() {
    effect(bombShootSound, 0.0f, 3.0f);
}
void AudioManager::openBox() {
    effect(openBoxSound, 0.0f, 2.2f);
}

void AudioManager::gameBackground() {
    if (!musicIsOn() || !gameBackgroundMusic) return;
    gameBackgroundMusic->stop();
    gameBackgroundMusic->play();
    // Not remembered: nothing cancels the run music's fade-in.
    startRoutine(fade(gameBackgroundMusic, 0.0f, kGameBackgroundVolume, {}));
}

void AudioManager::stopGameBackground() {
    if (gameBackgroundMusic) gameBackgroundMusic->stop();
}

void AudioManager::menu() {
    if (!musicIsOn() || !menuMusic) return;
    menuMusic->stop();
    menuMusic->play();
    // A fade-out still running (a run that ended within its 2.4 s) would stop the music it
    // left behind; only the newest menu fade may act.
    stopRoutine(menuFade);
    menuFade = startRoutine(fade(menuMusic, 0.0f, menuVolume, {}));
}

void AudioManager::stopMenu() {
    stopRoutine(menuFade);
    if (!menuMusic) return;
    menuMusic->setVolume(0);
    menuMusic->stop();
}

void AudioManager::stopMenuFade() {
    stopRoutine(menuFade);
    if (!menuMusic) return;
    AudioSource* src = menuMusic;
    menuFade = startRoutine(fade(src, -1.0f, 0.0f, [src] { src->stop(); }));
}

void AudioManager::stopRun() {
    if (!soundIsOn() || !runSound) return;
    runSound->pause();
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
