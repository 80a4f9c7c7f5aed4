// The cyber box's part of the scene: the loot crate on the menu street with its "open" clip,
// its full and emptied looks and its tap; the card canvas with the card, its way in and out,
// the claim button and the flying coin and diamond icons; the offer (video and coins) with its
// shade; the countdown board where the box stands while it waits; and the card pictures
// "Images/devices". Not a component: it owns the templates, the box's controller and its
// materials, and must outlive the scene's copies.
#pragma once

#include <memory>

#include "platform/Math.h"
#include "platform/Render.h"
#include "platform/Template.h"

namespace lh {

class AnimatorController;
class CanvasManager;
class GameManager;
class Scene;

class CyberBoxContent {
public:
    // The card pictures in CyberBoxController::Type order, and the offer's video picture.
    static void registerSheets(Scene& scene);

    // Builds the box on the menu street (it rides the street away when a run starts), the
    // card canvas on the canvas manager's canvas, and the countdown board, and registers them
    // with the canvas manager and the game manager. Call once the canvas and the road exist.
    void build(Scene& scene, CanvasManager& manager, GameManager& game);

    static constexpr const char* kDeviceSheet = "Images/devices";
    static constexpr const char* kOfferSheet = "Images/cyberbox";
    // Where the box stands on the menu street (the ground under its middle), in the menu
    // camera's view to the right of the dog and clear of the menu's buttons; and its turn.
    static constexpr Vec3 kPlace{-4.4f, 0, 6.2f};
    static constexpr float kYaw = 30;

    static std::shared_ptr<AnimatorController> makeController();

private:
    std::shared_ptr<AnimatorController> m_controller;
    MaterialRef m_full;
    MaterialRef m_neon;
    ObjectTemplate m_coinIcon;
    ObjectTemplate m_diamondIcon;
};

}  // namespace lh
