#include "game/MenuScreens.h"

#include "game/GameManager.h"
#include "platform/GameObject.h"

namespace lh {

namespace {
void showWhen(GameObject* group, bool shown) {
    if (group && group->activeSelf() != shown) group->setActive(shown);
}
}  // namespace

void MenuScreens::refresh() {
    GameManager* gm = GameManager::instance();
    const GameManager::State s = gm ? gm->state : GameManager::State::Undefined;
    // A return run's present time shows the menu, but its controls would lead away from the
    // run that is about to begin.
    showWhen(mainMenuControls, s == GameManager::State::MainMenu && !gm->returnRunWaiting());
    showWhen(upgradeStoreControls, s == GameManager::State::UpgradeStore);
    showWhen(petShopControls, s == GameManager::State::PetShop);
}

}  // namespace lh
