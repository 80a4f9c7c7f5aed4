// Music and sound effects: one audio source per clip; each effect plays a fixed segment of its
// clip while sound is on, and the two music tracks fade in and out in 0.02 volume steps every
// 0.1 s of game time. Lifecycle: awake() registers the instance (Singleton); the sources are
// set by the content.
#pragma once

#include "platform/Function.h"
#include "platform/Routine.h"
#include "platform/Singleton.h"

namespace lh {

class AudioSource;

class AudioManager : public Singleton<AudioManager> {
public:
    using Callback = Function<void()>;

    AudioSource* runSound = nullptr;
    AudioSource* gameBackgroundMusic = nullptr;
    AudioSource* jumpSound = nullptr;
    AudioSource* laserSound = nullptr;
    AudioSource* woodDestroySound = nullptr;
    AudioSource* laserDestroySound = nullptr;
    AudioSource* dragSound = nullptr;
    AudioSource* kickSound = nullptr;
    AudioSource* coinSound = nullptr;
    AudioSource* diamondSound = nullptr;
    AudioSource* deflectorShieldSound = nullptr;
    AudioSource* jellyBeamSound = nullptr;
    AudioSource* clickSound = nullptr;
    AudioSource* loseSound = nullptr;
    AudioSource* menuMusic = nullptr;
    AudioSource* landingSound = nullptr;
    AudioSource* boomSound = nullptr;
    AudioSource* carRoadSound = nullptr;
    AudioSource* bombShootSound = nullptr;
    AudioSource* openBoxSound = nullptr;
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

    static void playSoundInterval(AudioSource* audio, float from, float to);
    // Steps the volume from `from` (-1: the present volume) towards `to`; stops within one step.
    static Routine fade(AudioSource* audio, float from, float to, Callback callback);

private:
    void effect(AudioSource* s, float from, float to);
};

}  // namespace lh
