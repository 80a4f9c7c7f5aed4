// The upgrade store: the workshop in which the player equips the current dog. Taps are read as a
// ray from the store camera on the pointer's release and acted on by the name of the hit object
// (slot screens, paging arrows, the back signs, the tool rack); beside the dog it shows the
// previewed device's price or checkmark, its stats, the dog's totals as bars, and a lock panel
// with the requirements when the device cannot be bought. Lifecycle: awake() takes the camera
// and resets the screens; update() reads the taps.
#pragma once

#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Tween.h"
#include "progress/PlayerSettings.h"

namespace lh {

class Camera;
class CustomDog;
class GameObject;
class Slider;
class Text;

class UpgradeStoreController : public Component {
public:
    using Device = PlayerSettings::Device;

    Camera* cam = nullptr;  // the game camera, taken on first activation
    // The slot selection screens; each carries an animator with the bool "select".
    GameObject* button1 = nullptr;    // Helmet
    GameObject* button2 = nullptr;    // RoboLegs
    GameObject* button3 = nullptr;    // RoboHands
    GameObject* buyButton = nullptr;  // its action is buyDevice()
    int buttonIndex = 1;              // selected slot + 1
    GameObject* priceIcon = nullptr;
    Text* priceValue = nullptr;
    GameObject* checkmarkIcon = nullptr;  // instead of the price when the device is owned
    Text* priceFireValue = nullptr;
    Text* priceSpeedValue = nullptr;  // the slow-motion row
    Text* priceArmorValue = nullptr;
    Slider* fireSlider = nullptr;  // the dog's totals / 6
    Slider* speedSlider = nullptr;
    Slider* armorSlider = nullptr;
    Text* pliersNeededText = nullptr;
    Text* screwNeededText = nullptr;
    Text* wrenchNeededText = nullptr;
    Text* coinsNeededText = nullptr;
    GameObject* lockPanel = nullptr;  // shown while the previewed device cannot be bought
    GameObject* lockIcon = nullptr;
    Tween lockButtonTween;              // the lock icon's pulse; at most one runs
    GameObject* toolCards = nullptr;    // the lock panel's view when a tool card is short
    GameObject* coinsCards = nullptr;   // its view when only coins are short

    // The lock panel's requirement numbers: one still short, and one the player has.
    static constexpr Color kShortColor{1.0f, 0.42f, 0.38f, 1};
    static constexpr Color kMetColor{0.62f, 0.66f, 0.78f, 1};

    // The names of the hit objects a tap acts on.
    static constexpr const char* kSelectTv1 = "SelectTvBtn1";
    static constexpr const char* kSelectTv2 = "SelectTvBtn2";
    static constexpr const char* kSelectTv3 = "SelectTvBtn3";
    static constexpr const char* kArrowLeft = "arrowLeft";
    static constexpr const char* kArrowRight = "arrowRight";
    static constexpr const char* kBack = "backBtn";
    static constexpr const char* kBack2 = "backBtn2";
    static constexpr const char* kToolHitbox = "ToolHitbox";

    // Selects the Helmet slot and refreshes; the game manager calls it on every entry.
    void reset();
    void updateScreens();
    // Shows the slot's device again without the flash; the buy button shows when it is not owned.
    void updateBuyButton();
    // Buys the previewed device: coins only, the tool cards are a threshold.
    void buyDevice();
    // "+2", "+0", "-1".
    static std::string intToSignedString(int value);

    // What the screens show, for the state dump.
    Device slot() const { return static_cast<Device>(buttonIndex - 1); }
    int previewIndex() const;  // the slot's shown device, -1 for none
    bool previewOwned() const;
    // Not owned and short of a tool card or of coins: the lock panel's rule.
    bool previewLocked() const;
    bool previewToolsShort() const;

protected:
    void awake() override;
    void update() override;

private:
    CustomDog* dog() const;
    void actOn(std::string_view name);
    void select(int index);
    void setSelected(GameObject* screen, bool selected);
    void updatePriceScreen();
    void updateStatScreen();
    void updateLockScreen();
    void setBuyShown(bool shown);
    void queueFashionista();
};

}  // namespace lh
