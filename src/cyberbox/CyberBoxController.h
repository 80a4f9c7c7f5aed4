// The cyber box in the main-menu scene: the loot box that opens once an hour, for coins or a
// rewarded video (the lesson's first box is free), and deals three cards one after another,
// each a tool card, coins or diamonds that the player claims. An opening under way is kept in
// the save, so that a player who quits in the middle of one gets its remaining cards.
// Lifecycle: awake() takes the box's animator; onDisable() withdraws a free opening.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Render.h"

namespace lh {

class Animator;
class Button;
class CyberBoxCanvasController;
class Image;
class ObjectTemplate;
class SkinnedMeshRenderer;
class Text;

class CyberBoxController : public Component {
public:
    // The reward of a card; also the index of its picture in "Images/devices".
    enum class Type : std::int32_t { Pliers = 0, Screwdriver = 1, Wrench = 2, Coin = 3, Diamond = 4 };
    static constexpr int kTypeCount = 5;
    static const char* typeName(Type t);

    Animator* animator = nullptr;  // the box's own; trigger "open"
    int count = 3;                 // cards still to deal in this opening
    MaterialRef neonMaterial;      // the emptied box
    MaterialRef startMaterial;     // the full box
    int value = 0;                 // amount of the card on show
    bool isTutorial = false;       // this opening is the lesson's box
    CyberBoxCanvasController* cyberBoxCanvasController = nullptr;
    Text* text = nullptr;          // the box's caption
    bool openIsAvailable = false;  // the next openBox() opens at once; withdrawn when the box hides
    Button* openButton = nullptr;  // the video offer
    Button* backButton = nullptr;  // the coin offer: interactable only while the coins cover the price
    Text* openButtonByCoinsText = nullptr;
    Image* openButtonByCoinsImage = nullptr;
    GameObject* openButtonsShadowPanel = nullptr;
    int priceToOpen = 500;
    Type type = Type::Pliers;  // the card on show

    static constexpr float kCardDelaySeconds = 0.5f;  // from the lid opening to the first card
    static constexpr float kEndSeconds = 1.0f;        // the emptied box glows this long

    // The box shows in the menu, full, with three cards.
    void resetCyberBox();
    void resetMaterial();
    // The lesson's free box: the next openBox() opens at once.
    void setOpenIsAvailable();
    // Opens (when free or paid for) or makes the offer. Ignored while an opening is under way.
    void openBox();
    void showOpenBoxNowUi(bool show);
    // The coin offer: pays the price and opens, only when the wallet holds the price.
    void openByCoins();
    // The video offer: opens after a video watched to the end, if the player is still there.
    void openNow();
    void backToMenu();
    void showCard();
    // Collects the card on show; a second claim of the same card does nothing.
    void claim();
    void claim2();
    void claimCoins();
    void claimDiamonds();
    int randomValueByType(Type t);

    // An opening that the player left by quitting the game: the box stands ready in the menu
    // with its remaining cards and opens without an offer. False when none is under way.
    bool resumeOpening();
    // From the lid opening until the box is emptied and gone.
    bool isOpening() const { return m_opening; }
    bool cardOnShow() const { return m_cardOnShow; }

protected:
    void awake() override;
    void onDisable() override;

private:
    void setMaterial(const MaterialRef& m);
    void flyIcon(const ObjectTemplate* prefab, Transform* end, bool diamond);
    void scheduleFlights(bool diamonds);
    static bool validCard(int type, int value);

    bool m_opening = false;
    bool m_cardOnShow = false;
    // A resumed opening: its time is already saved, and the card on show when the game was
    // left (type -1: none) is dealt again as it was.
    bool m_resume = false;
    bool m_resumeTutorial = false;
    int m_resumeType = -1;
    int m_resumeValue = 0;
    std::vector<SkinnedMeshRenderer*> m_skins;  // reused by setMaterial
};

}  // namespace lh
