/*
 * Runs the pause panel's two switches and its three exits. A switch flips the saved flag, tells
 * the audio manager the new value and redraws its own image with the settings screen's sprites.
 * The exits all go through leavePause() first, so the panel is hidden and time runs again before
 * the game manager acts.
 */
#include "game/PausePanelController.h"

#include "game/CanvasManager.h"
#include "game/GameManager.h"
#include "game/SettingsCanvasController.h"
#include "game/TimeManager.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "progress/PlayerSettings.h"
#include "services/AudioManager.h"

namespace lh {

namespace {
// The four switch sprites belong to the settings screen.
SettingsCanvasController* icons() {
    CanvasManager* cm = CanvasManager::instance();
    return cm ? cm->settingsCanvasController : nullptr;
}
}  // namespace

void PausePanelController::onEnable() {
    PlayerSettings* ps = PlayerSettings::instance();
    SettingsCanvasController* sc = icons();
    // Without the saved flags or the owner of the sprites, both images stay as they were.
    if (!ps || !sc) return;
    sc->setSoundImage(soundButtonImage, ps->soundOn());
    sc->setMusicImage(musicButtonImage, ps->musicOn());
}

void PausePanelController::toggleSound() {
    PlayerSettings* ps = PlayerSettings::instance();
    // The new value is worked out from the saved flag, so without it the audio is left alone too.
    if (!ps) return;
    const bool on = !ps->soundOn();
    ps->setSoundOn(on ? 1 : 0);
    if (AudioManager* audio = AudioManager::instance()) audio->setSoundOn(on);
    if (SettingsCanvasController* sc = icons()) sc->setSoundImage(soundButtonImage, on);
}

void PausePanelController::toggleMusic() {
    PlayerSettings* ps = PlayerSettings::instance();
    if (!ps) return;
    const bool on = !ps->musicOn();
    ps->setMusicOn(on ? 1 : 0);
    if (AudioManager* audio = AudioManager::instance()) audio->setMusicOn(on);
    if (SettingsCanvasController* sc = icons()) sc->setMusicImage(musicButtonImage, on);
}

void PausePanelController::leavePause() {
    gameObject().setActive(false);
    // realTime() also clears the paused flag, which would otherwise keep TimeManager::update()
    // from easing the scale.
    if (TimeManager* tm = TimeManager::instance()) tm->realTime();
}

void PausePanelController::play() {
    leavePause();
    CanvasManager* cm = CanvasManager::instance();
    // Of the three exits, this one returns to the same run, so it brings the pause button back
    // itself.
    if (cm && cm->pauseButton) cm->pauseButton->gameObject().setActive(true);
}

void PausePanelController::restart() {
    leavePause();
    if (GameManager* gm = GameManager::instance()) gm->restart();
}

void PausePanelController::gotoMainMenu() {
    leavePause();
    if (GameManager* gm = GameManager::instance()) gm->gotoMainMenu();
}

}  // namespace lh
