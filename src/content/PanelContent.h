// The screen panels of the end of a run and of the settings: the score panel with its collect
// control and two video offers, the coin icon template and the anchors the coin flights use,
// the pause panel and the settings screen with its switches, reset button and credits view.
// Not a component: it owns the templates and must outlive the scene's copies.
#pragma once

#include <vector>

#include "game/InfoWindow.h"
#include "platform/Template.h"

namespace lh {

class CanvasManager;
class GameManager;
class Scene;

class PanelContent {
public:
    // Builds the panels on the canvas manager's canvas and registers them with it, in place of
    // any simpler stand-ins already there. Call after the shared canvas and the menu exist.
    void build(Scene& scene, CanvasManager& manager, GameManager& game);

    const ObjectTemplate& coinIconTemplate() const { return m_coinIcon; }

    // The sheet of the four switch pictures: sound on, sound off, music on, music off.
    static constexpr const char* kSwitchSheet = "Images/switches";
    // The coin picture of the panel and of the flying icons.
    static constexpr const char* kCoinSheet = "Images/coins";

private:
    ObjectTemplate m_coinIcon;
};

}  // namespace lh
