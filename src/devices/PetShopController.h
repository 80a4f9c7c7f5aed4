// The pet shop's buy button for the dog on show: a lock icon, the price and its currency. It
// tells whether the dog is owned and whether the wallet covers it, and buys it. The game manager
// refreshes it on entering the shop and after each page. No lifecycle calls of its own.
#pragma once

#include <optional>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Resources.h"
#include "platform/Tween.h"
#include "progress/PlayerSettings.h"

namespace lh {

class Button;
class CustomDog;
class GameObject;
class Image;
class Text;

class PetShopController : public Component {
public:
    Tween lockButtonTween;           // the lock icon's pulse; at most one runs
    GameObject* lockIcon = nullptr;  // carries an image
    Button* lockButton = nullptr;    // its action is buyDog()
    Text* priceText = nullptr;
    Image* priceIcon = nullptr;
    SpriteRef coinsSprite;
    SpriteRef diamondSprite;
    Color activeButtonColor{1, 1, 1, 1};    // the lock when the dog can be bought
    Color inactiveButtonColor{1, 1, 1, 1};  // and when it cannot

    static constexpr float kLockScale = 0.35f;
    static constexpr float kLockPulseScale = 0.4f;

    void updateBuyButton();
    // Buys the dog on show; a dog already owned, or one the wallet does not cover, costs nothing.
    void buyDog();

    // The dog on show: the game manager's current dog, by its nameId (letter case ignored).
    std::optional<PlayerSettings::Dog> shownDog() const;
    bool owned() const;
    bool affordable() const;
    int price() const;
    PlayerSettings::MoneyType currency() const;

private:
    CustomDog* dog() const;
};

}  // namespace lh
