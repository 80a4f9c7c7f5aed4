// The shared screen canvas of the game, laid out for a 720 x 1280 portrait screen: every element
// the canvas manager registers, each a named object; the screen controls of the main menu, the
// pet shop and the upgrade store; the info window and coin icon templates; and the icon sheet
// "Images/icons". Not a component: it owns the templates and must outlive the scene's copies.
#pragma once

#include <memory>

#include "platform/Template.h"

namespace lh {

class CanvasManager;
class GameObject;
class MenuScreens;
class Scene;

class CanvasContent {
public:
    // Registers the icon sheet: six pictures in the order the windows pick them.
    static void registerIconSheet(Scene& scene);

    // Builds the canvas under a new object "Canvas" and fills `manager` with its elements. The
    // button actions reach the game manager through its instance, so the order in which the
    // managers are built does not matter.
    void build(Scene& scene, CanvasManager& manager, MenuScreens& screens);

    const ObjectTemplate& infoWindowTemplate() const { return m_infoWindow; }
    const ObjectTemplate& coinIconTemplate() const { return m_coinIcon; }

    // Names of the window's buttons, which input scripts press by name.
    static constexpr const char* kInfoWindow = "InfoWindow";
    static constexpr const char* kRedButton = "RedButton";
    static constexpr const char* kGreenButton = "GreenButton";
    static constexpr const char* kOkButton = "OkButton";

private:
    ObjectTemplate m_infoWindow;
    ObjectTemplate m_coinIcon;
};

}  // namespace lh
