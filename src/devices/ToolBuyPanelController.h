// The tool purchase panel, an overlay of the upgrade store: three tool cards that slide in, each
// with a buy button priced in diamonds, the player's count of each card, a dimmed backdrop and a
// close button. While it is open the store ignores taps. Lifecycle: awake() (its first
// activation, at the first show) takes the backdrop and refreshes the buttons.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Tween.h"

namespace lh {

class Button;
class GameObject;
class Image;
class Text;

class ToolBuyPanelController : public Component {
public:
    GameObject* pliers = nullptr;  // the cards that slide in and out
    GameObject* screw = nullptr;
    GameObject* wrench = nullptr;
    Image* backImage = nullptr;  // the backdrop: the image on the panel's own object
    GameObject* closeButton = nullptr;
    bool isFirstTime = true;  // until the first show
    Vec3 pliersStartPos{0};   // the cards' resting world positions, taken at the first show
    Vec3 screwStartPos{0};
    Vec3 wrenchStartPos{0};
    Vec3 diffPos{0, 0, -50};  // from a card's resting place to where it waits while closed
    Button* pliersButton = nullptr;
    Image* pliersButtonIcon = nullptr;
    Text* pliersButtonText = nullptr;
    Button* screwButton = nullptr;
    Image* screwButtonIcon = nullptr;
    Text* screwButtonText = nullptr;
    Button* wrenchButton = nullptr;
    Image* wrenchButtonIcon = nullptr;
    Text* wrenchButtonText = nullptr;
    int price = 10;  // diamonds a card; buying needs more than this held

    // The resting look the later openings come back to (the first opening animates from
    // whatever the scene authored).
    static constexpr float kBackdropAlpha = 211.0f / 255.0f;
    static constexpr float kCloseScale = 0.1f;
    static constexpr float kLabelScale = 0.05f;  // the count labels' resting scale

    void show();
    void close();
    void buyPliers();
    void buyScrew();
    void buyWrench();
    // Refreshes the buy buttons from the diamonds held, then the store behind.
    void updateButtons();

    bool affordable() const;

protected:
    void awake() override;

private:
    enum class Tool { Pliers, Screwdriver, Wrench };
    void buy(Tool tool);
    void killAnimations();
    Sequence m_pops[3];  // the count labels' pops, by tool
};

}  // namespace lh
