/*
 * Carries out the settings screen's actions. A switch flips the saved flag, passes it to the audio
 * manager and then sets the icon. The two icon setters take the image as an argument, so the pause
 * panel can use them for its own buttons. The credits view is a camera trigger paired with hiding
 * or showing the shared back button.
 */
#include "game/SettingsCanvasController.h"

#include <string>

#include "game/CanvasManager.h"
#include "game/GameManager.h"
#include "platform/Animator.h"
#include "platform/App.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Ui.h"
#include "progress/PlayerSettings.h"
#include "services/AudioManager.h"

namespace lh {

namespace {
// "<object name> (<class>)", the way a component prints itself in the debug log.
std::string describe(const Component* c, const char* className) {
    // A missing component still gives a printable word, so the line in start() can be written
    // whatever is there.
    if (!c) return "null";
    return c->gameObject().name() + " (" + className + ")";
}

void cameraTrigger(const char* name) {
    GameManager* gm = GameManager::instance();
    // Animator::setTrigger() ignores a name that is not a trigger of the camera's controller.
    if (gm && gm->cameraAnimator) gm->cameraAnimator->setTrigger(name);
}

void showBackButton(bool shown) {
    CanvasManager* cm = CanvasManager::instance();
    if (cm && cm->backButton) cm->backButton->setActive(shown);
}
}  // namespace

void SettingsCanvasController::start() {
    PlayerSettings* ps = PlayerSettings::instance();
    engine().log().write("player settings = " + describe(ps, "PlayerSettings") + "|" +
                         describe(soundButtonImage, "Image"));
    refreshSwitches();
    // With no saved settings at all the button is hidden, as in a build without test mode.
    if (resetButton) resetButton->setActive(ps && ps->testMode);
}

void SettingsCanvasController::setSoundImage(Image* image, bool on) const {
    if (image) image->sprite = on ? soundIconOn : soundIconOff;
}

void SettingsCanvasController::setMusicImage(Image* image, bool on) const {
    if (image) image->sprite = on ? musicIconOn : musicIconOff;
}

void SettingsCanvasController::refreshSwitches() {
    PlayerSettings* ps = PlayerSettings::instance();
    // Leaves both images untouched when there are no flags to read.
    if (!ps) return;
    setSoundImage(soundButtonImage, ps->soundOn());
    setMusicImage(musicButtonImage, ps->musicOn());
}

void SettingsCanvasController::toggleSound() {
    PlayerSettings* ps = PlayerSettings::instance();
    if (!ps) return;
    const bool on = !ps->soundOn();
    ps->setSoundOn(on ? 1 : 0);
    if (AudioManager* audio = AudioManager::instance()) audio->setSoundOn(on);
    // The flag is read back instead of using `on`, so the icon shows what was really stored.
    setSoundImage(soundButtonImage, ps->soundOn());
}

void SettingsCanvasController::toggleMusic() {
    PlayerSettings* ps = PlayerSettings::instance();
    if (!ps) return;
    const bool on = !ps->musicOn();
    ps->setMusicOn(on ? 1 : 0);
    if (AudioManager* audio = AudioManager::instance()) audio->setMusicOn(on);
    setMusicImage(musicButtonImage, ps->musicOn());
}

void SettingsCanvasController::openPrivacyPolicy() {
    App& app = engine().app();
    app.openUrl(app.privacyPolicyUrl());
}

void SettingsCanvasController::showCredits() {
    cameraTrigger("credits");
    showBackButton(false);
}

void SettingsCanvasController::backFromCredits() {
    showBackButton(true);
    cameraTrigger("settings");
}

}  // namespace lh
