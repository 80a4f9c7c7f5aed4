// The settings screen: the sound and music switches with their icons, the privacy page, the
// credits view and the reset button that only test builds show. Shown and hidden by the game
// manager's screen changes. Lifecycle: start() (its first frame) logs the saved-settings line
// and sets the switches from the saved flags.
#pragma once

#include "platform/Component.h"
#include "platform/Resources.h"

namespace lh {

class GameObject;
class Image;

class SettingsCanvasController : public Component {
public:
    SpriteRef soundIconOn;
    SpriteRef soundIconOff;
    Image* soundButtonImage = nullptr;
    SpriteRef musicIconOn;
    SpriteRef musicIconOff;
    Image* musicButtonImage = nullptr;
    GameObject* resetButton = nullptr;  // clears the saved data; test builds only

    void toggleSound();
    void toggleMusic();
    void openPrivacyPolicy();
    // The camera turns to the credits; the back button hides so the way out is back first.
    void showCredits();
    void backFromCredits();

    // Both switch images from the saved flags (also used by the pause panel and the screen's
    // arrival).
    void refreshSwitches();
    void setSoundImage(Image* image, bool on) const;
    void setMusicImage(Image* image, bool on) const;

protected:
    void start() override;
};

}  // namespace lh
