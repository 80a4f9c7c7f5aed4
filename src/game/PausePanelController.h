// The panel shown while a run is paused: sound and music switches (with the settings screen's
// icons) and the three ways out of the pause, each of which returns the time scale to 1.
// Lifecycle: onEnable() (each opening) sets the switches from the saved flags.
#pragma once

#include "platform/Component.h"

namespace lh {

class Image;

class PausePanelController : public Component {
public:
    Image* soundButtonImage = nullptr;
    Image* musicButtonImage = nullptr;

    void toggleSound();
    void toggleMusic();
    // Back into the run at normal speed, whatever the speed was before the pause.
    void play();
    void restart();
    void gotoMainMenu();

protected:
    void onEnable() override;

private:
    void leavePause();
};

}  // namespace lh
