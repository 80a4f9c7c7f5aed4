// The shops of the scene: the upgrade store's workshop set in front of the store camera (the
// slot screens, the paging arrows, the back sign, the tool rack, the price and stat board and the
// lock panel), its buy button, the tool purchase panel on the screen canvas, and the pet shop's
// buy button. Laid out in the store camera's view so that each hit object shows where a finger
// would look for it. Not a component: it keeps the screens' animation controller alive.
#pragma once

#include <memory>

namespace lh {

class AnimatorController;
class CanvasManager;
class GameManager;
class MenuScreens;
class Scene;

class StoreContent {
public:
    // Call after the shared canvas and the menu (the store camera) exist; replaces the canvas's
    // simple store stand-ins and fills the canvas manager's and the game manager's store fields.
    void build(Scene& scene, CanvasManager& canvas, GameManager& game, MenuScreens& screens);

    // The pictures the shops draw, by name.
    static constexpr const char* kStoreSheet = "Images/store";

    // Names that input scripts press.
    static constexpr const char* kBuyButton = "buyBtn";
    static constexpr const char* kToolPanel = "toolBuyPanel";
    static constexpr const char* kToolPanelClose = "toolBuyPanelCloseBtn";
    static constexpr const char* kPetShopBuyButton = "petShopBuyBtn";

private:
    std::shared_ptr<AnimatorController> m_screenController;
};

}  // namespace lh
