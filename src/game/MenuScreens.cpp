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
    showWhen(mainMenuControls, s == GameManager::State::MainMenu);
    showWhen(upgradeStoreControls, s == GameManager::State::UpgradeStore);
    showWhen(petShopControls, s == GameManager::State::PetShop);
}

}  // namespace lh
