// Music and sound effects: one audio source per clip; each effect plays a fixed segment of its
// clip while sound is on, and the two music tracks fade in and out in 0.02 volume steps every
// 0.1 s of game time. Lifecycle: awake() registers the instance (Singletone); the sources are
// set by the content.
#pragma once

#include "platform/Function.h"
#include "platform/Routine.h"
#include "platform/Singletone.h"

namespace lh {

class AudioSource;

class AudioManager : public Singletone<AudioManager> {
public:
    using Callback = Function<void()>;

    AudioSource* m_run = nullptr;
    AudioSource* m_gameBackground = nullptr;
    AudioSource* m_jump = nullptr;
    AudioSource* m_laser = nullptr;
    AudioSource* m_woodDestroy = nullptr;
    AudioSource* m_laserDestroy = nullptr;
    AudioSource* m_drag = nullptr;
    AudioSource* m_kick = nullptr;
    AudioSource* m_coin = nullptr;
    AudioSource* m_diamond = nullptr;
    AudioSource* m_deflectorShield = nullptr;
    AudioSource* m_jellyBeam = nullptr;
    AudioSource* m_click = nullptr;
    AudioSource* m_lose = nullptr;
    AudioSource* m_menu = nullptr;
    AudioSource* m_landing = nullptr;
    AudioSource* m_boom = nullptr;
    AudioSource* m_carRoad = nullptr;
    AudioSource* m_bombShoot = nullptr;
    AudioSource* m_openBox = nullptr;
    float menuVolume = 0.5f;
    RoutineHandle menuFade;  // the latest menu fade, in or out

    static constexpr float kGameBackgroundVolume = 0.47f;
    static constexpr float kFadeStep = 0.02f;
    static constexpr float kFadeWait = 0.1f;  // seconds of game time between steps

    void run();
    void jump();
    void laser();
    void woodDestroy();
    void laserDestroy();
    void drag();
    void kick();
    void coin();
    void diamond();
    void deflectorShield();
    void jellyBeam();
    void click();
    void lose();
    void landing();
    void boom();
    void carRoad();
    void bombShoot();
    void openBox();

    void gameBackground();
    void stopGameBackground();
    void menu();
    void stopMenu();
    void stopMenuFade();

    void stopRun();
    void setSoundOn(bool on);
    void setMusicOn(bool on);

    static void PlaySoundInterval(AudioSource* audio, float from, float to);
    // Steps the volume from `from` (-1: the present volume) towards `to`; stops within one step.
    static Routine Fade(AudioSource* audio, float from, float to, Callback callback);

private:
    void effect(AudioSource* s, float from, float to);
};

}  // namespace lh
