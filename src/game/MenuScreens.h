// Shows each screen's own interface controls (the main menu's buttons, the pet shop's arrows,
// the upgrade store's buttons) only while the game is on that screen, so that no control of
// one screen can be pressed on another. Lifecycle: update() follows the game manager's state.
#pragma once

#include "platform/Component.h"

namespace lh {

class GameObject;

class MenuScreens : public Component {
public:
    GameObject* mainMenuControls = nullptr;
    GameObject* upgradeStoreControls = nullptr;
    GameObject* petShopControls = nullptr;

    // Brings the groups in line with the state now (also done every frame).
    void refresh();

protected:
    void start() override { refresh(); }
    void update() override { refresh(); }
};

}  // namespace lh
