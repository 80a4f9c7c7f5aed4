// The upgrade store, the tool purchase panel and the pet shop as a player uses them: taps on the
// real scene (the workshop's objects through the store camera's ray, the screen's buttons through
// the interface), with the wallet and the save read back after each step.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/ScriptPlayer.h"
#include "devices/CustomDog.h"
#include "devices/PetShopController.h"
#include "devices/ToolBuyPanelController.h"
#include "devices/UpgradeStoreController.h"
#include "game/GameFixture.h"
#include "platform/Ads.h"
#include "platform/Analytics.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Focus.h"
#include "platform/SettingsStore.h"
#include "services/AdsManager.h"
#include "widgets/ProgressBarCircle.h"
#include "tutorial/TutorialManager.h"

namespace lh {
namespace {

using Device = PlayerSettings::Device;
using State = GameManager::State;

// Bulldog helmets in data/dogs.json: 0 CapHelmet 150 coins and no cards (armor 1); 1 VisorHelmet
// 600 coins, 2 pliers and 1 screwdriver (fire 1, armor 1, slow motion 1).
constexpr int kCapPrice = 150;
// The visor tests take their sums from this: a wallet of 1000 ends at 400 after the purchase, 600
// is just enough, and 599 is one coin short. It is also compared with the price text on the
// screen, so it has to agree with the dog data.
constexpr int kVisorPrice = 600;

// Drives the shops from a save prepared in advance. wallet and wearCapHelmet add to presetInts, so
// they go before startGame or enterStore; the controller accessors dereference pointers taken from
// the game, so they go after. Tests that loop over cases call SetUp again for each one, then
// repeat that same order.
class Store : public GameFixture {
protected:
    // A player past the lessons with this wallet, before the game starts.
    void wallet(int coins, int diamonds, int pliers = 0, int screwdriver = 0) {
        // Goes first so that a test can push its own Tutorial entries after it, as the Fashionista
        // test does to put the crossroad lesson back to not done.
        presetLessonsDone();
        presetInts.push_back({"Settings.Coins", coins});
        presetInts.push_back({"Settings.Diamonds", diamonds});
        presetInts.push_back({"Settings.Pliers", pliers});
        presetInts.push_back({"Settings.Screwdriver", screwdriver});
    }
    // The two keys hold different kinds of number. The Shop one is a mask of owned devices, where
    // bit 0 stands for device 0, hence 1; the Custom one is the index of the worn device, hence 0,
    // with -1 for nothing worn.
    void wearCapHelmet() {
        presetInts.push_back({"Shop.Bulldog.Helmet", 1});
        presetInts.push_back({"Custom.Bulldog.Helmet", 0});
    }

    // A failed ASSERT in here returns from this helper alone and the calling test carries on, so
    // the first failure reported is the one to read.
    void enterStore() {
        startGame();
        ASSERT_TRUE(press("upgradeStoreButton"));
        ASSERT_EQ(gm().state, State::UpgradeStore);
        stepSeconds(0.7f);  // the camera settles on the workshop
    }


    UpgradeStoreController& store() { return *cm().upgradeStoreController; }
    ToolBuyPanelController& toolPanel() { return *cm().toolBuyPanel; }
    PetShopController& petShop() { return *cm().petShopController; }
    CustomDog& dog() { return *gm().customDog(); }
    // What is on the dog at this moment, a preview included, or -1 for a bare head. The helmet the
    // save holds is saved().device, and many checks rely on the two being different while the
    // player pages.
    int helmetShown() { return dog().currentDeviceIndex(Device::Helmet); }
    // Reads the flag that drives the screen's animation, so the screen passed in must have an
    // Animator; the pointer is not checked.
    bool selected(GameObject* screen) { return screen->getComponent<Animator>()->getBool("select"); }
    // Counts over the whole list recorded so far, so a test that expects 1 after a second press
    // proves that the press reported nothing.
    int events(const char* name) {
        int n = 0;
        for (const auto& e : engine().analytics().events()) n += e.name == name;
        return n;
    }
};

// Later tests tap these objects by name, so this one checks that each name leads to a point on the
// screen where the store camera's ray meets that very object first.
TEST_F(Store, EveryObjectOfTheSetIsWhereATapFindsIt) {
    wallet(0, 5);
    enterStore();
    for (const char* name : {"SelectTvBtn1", "SelectTvBtn2", "SelectTvBtn3", "arrowLeft", "arrowRight",
                             "backBtn", "backBtn2", "ToolHitbox"}) {
        SCOPED_TRACE(name);
        const auto at = ScriptPlayer::clickPoint(engine(), name);
        ASSERT_TRUE(at);
        EXPECT_GT(at->x, 0);
        EXPECT_LT(at->x, engine().screenWidth());
        EXPECT_GT(at->y, 0);
        EXPECT_LT(at->y, engine().screenHeight());
        // Nothing stands in front of it, and no element of the interface covers it.
        const auto hit = Camera::main()->raycastScreenPoint(*at);
        // The ray has to be checked before it is dereferenced. The name comparison below then
        // catches another collider in front, and the null hit test catches a canvas element that
        // would take the tap before the workshop could.
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider->gameObject().name(), name);
        EXPECT_EQ(engine().ui().hitTest(engine().ui().screenToCanvas(*at)), nullptr);
    }
    // The lessons switch these on and off through the canvas manager.
    EXPECT_EQ(cm().upgradeStoreHeadButton->name(), "SelectTvBtn1");
    EXPECT_EQ(cm().upgradeStoreLegButton->name(), "SelectTvBtn2");
    EXPECT_EQ(cm().prevDeviceArrow->name(), "arrowLeft");
    EXPECT_EQ(cm().nextDeviceArrow->name(), "arrowRight");
    EXPECT_EQ(cm().upgradeStoreBackButton->name(), "backBtn");
}

// Two objects answer to the name backBtn, a sign in the workshop and a button on the canvas, and a
// click by name has to land on the one belonging to the screen in view.
TEST_F(Store, ClickBackBtnIsTheStoresSignInTheStoreAndTheCanvasButtonOnTheSettingsScreen) {
    wallet(0, 5);
    enterStore();
    ASSERT_TRUE(click("backBtn"));
    EXPECT_EQ(gm().state, State::MainMenu) << "the sign, through the store's ray";
    step();
    ASSERT_TRUE(press("settingsButton"));
    const auto at = ScriptPlayer::clickPoint(engine(), "backBtn");
    ASSERT_TRUE(at);
    // Comparing with the canvas manager's own button proves that the point found is the
    // interface's and not the workshop sign's, which bears the same name.
    EXPECT_EQ(engine().ui().hitTest(engine().ui().screenToCanvas(*at)), cm().backButton);
    ASSERT_TRUE(click("backBtn"));
    EXPECT_EQ(gm().state, State::MainMenu);
}

TEST_F(Store, EnteringShowsTheHelmetSlotWithWhatTheDogWears) {
    struct Case {
        const char* what;
        bool worn;
        const char* armor;
    };
    for (const Case& c : {Case{"nothing worn", false, "+0"}, Case{"the cap helmet worn", true, "+1"}}) {
        SCOPED_TRACE(c.what);
        // Runs again by hand so that each case has a fresh game and its own presets; without it
        // the second case would add its entries to those of the first.
        SetUp();
        wallet(1000, 5);
        if (c.worn) wearCapHelmet();
        enterStore();
        // Leave the store on the legs slot: the next entry starts on the helmet again.
        ASSERT_TRUE(click("SelectTvBtn2"));
        ASSERT_TRUE(click("backBtn"));
        step();  // the menu's buttons come back
        ASSERT_TRUE(press("upgradeStoreButton"));
        stepSeconds(0.7f);
        // Slot buttons are numbered from 1, so 1 is the helmet screen, although the visit before
        // this one ended on the legs.
        EXPECT_EQ(store().buttonIndex, 1);
        EXPECT_TRUE(selected(store().button1));
        EXPECT_FALSE(selected(store().button2));
        EXPECT_FALSE(shown(store().buyButton));
        EXPECT_FALSE(shown(store().lockPanel));
        // The checkmark shows in both cases: with the cap helmet worn, and with nothing worn,
        // since the empty slot has no price and nothing to unlock.
        EXPECT_TRUE(shown(store().checkmarkIcon));
        EXPECT_FALSE(shown(store().priceValue));
        EXPECT_EQ(store().priceFireValue->text(), "+0");
        EXPECT_EQ(store().priceSpeedValue->text(), "+0");
        EXPECT_EQ(store().priceArmorValue->text(), c.armor);
        EXPECT_EQ(helmetShown(), c.worn ? 0 : -1);
    }
}

TEST_F(Store, TheKeyboardReachesTheWorkshopsObjectsAndTapsThemLikeAFinger) {
    wallet(1000, 5, /*pliers*/ 2, /*screwdriver*/ 1);
    enterStore();
    Focus& focus = engine().ui().focus();
    auto focusOn = [&](const std::string& name) {
        // Looks before it presses, so an element that already has the focus is accepted without a
        // Tab. The bound of 20 turns an unreachable element into a failed assertion instead of an
        // endless loop.
        for (int i = 0; i < 20; ++i) {
            GameObject* at = focus.current();
            if (focus.visible() && at && at->name() == name) return true;
            pressKey("tab");
        }
        return false;
    };
    ASSERT_TRUE(focusOn("arrowRight"));
    pressKey("enter");
    // A frame between the two presses lets the first be handled by itself. The page goes from -1
    // to 0 and then from 0 to 1.
    step();
    pressKey("enter");
    step();
    EXPECT_EQ(helmetShown(), 1) << "two presses of Enter page twice, as two taps do";
    ASSERT_TRUE(focusOn("buyBtn"));
    pressKey("enter");
    EXPECT_EQ(saved().coins(), 1000 - kVisorPrice);
}

TEST_F(Store, PagingToAnAffordableDeviceAndBuyingItTakesOnlyTheCoins) {
    wallet(1000, 5, /*pliers*/ 2, /*screwdriver*/ 1);
    enterStore();
    ASSERT_TRUE(click("arrowRight"));
    // Paging starts from the empty slot at -1, so the first tap shows helmet 0 and the second
    // helmet 1.
    ASSERT_TRUE(click("arrowRight"));
    ASSERT_EQ(helmetShown(), 1) << "the visor helmet, on the dog as a preview";
    EXPECT_EQ(saved().device("Bulldog", Device::Helmet), -1) << "a preview changes nothing saved";
    EXPECT_TRUE(shown(store().buyButton));
    EXPECT_FALSE(shown(store().lockPanel));
    EXPECT_EQ(store().priceValue->text(), std::to_string(kVisorPrice));
    EXPECT_EQ(store().priceFireValue->text(), "+1");
    // The slider shows the bonus as a share of six, so the visor's fire bonus of 1 gives 1/6.
    EXPECT_FLOAT_EQ(store().fireSlider->value(), 1 / 6.0f);

    ASSERT_TRUE(click("buyBtn"));
    EXPECT_EQ(saved().coins(), 1000 - kVisorPrice);
    EXPECT_EQ(saved().pliers(), 2) << "tool cards are a threshold, not a cost";
    EXPECT_EQ(saved().screwdriver(), 1);
    EXPECT_TRUE(saved().hasDevice("Bulldog", Device::Helmet, 1));
    EXPECT_EQ(saved().device("Bulldog", Device::Helmet), 1);
    EXPECT_EQ(events("BuyDevice"), 1);
    EXPECT_FALSE(shown(store().buyButton));
    EXPECT_TRUE(shown(store().checkmarkIcon)) << "the board says it is owned at once";

    // A second press, however it comes, charges nothing.
    EXPECT_FALSE(click("buyBtn")) << "the button has gone";
    // Calls the controller directly, past the hidden button, so the refusal has to come from
    // buyDevice itself.
    store().buyDevice();
    step();
    EXPECT_EQ(saved().coins(), 1000 - kVisorPrice);
    EXPECT_EQ(events("BuyDevice"), 1);
    // And the empty slot is not for sale: paging on to it and buying does nothing.
    ASSERT_TRUE(click("arrowRight"));
    // From helmet 1 the first tap shows helmet 2 and the second wraps round to the empty slot, -1.
    ASSERT_TRUE(click("arrowRight"));
    ASSERT_EQ(helmetShown(), -1);
    store().buyDevice();
    EXPECT_EQ(saved().coins(), 1000 - kVisorPrice);
    // Device 1 is bit 1 of the mask, so owning the visor alone gives 2. A purchase of the empty
    // slot that went through would show here or in the coins.
    EXPECT_EQ(saved().devicesMask("Bulldog", Device::Helmet), 2);
}

TEST_F(Store, TheLockPanelSaysWhatIsShort) {
    struct Case {
        const char* what;
        int coins, pliers, screwdriver;
        bool locked;
        bool cardsView;
    };
    // The visor wants 600 coins, 2 pliers and 1 screwdriver, and each row misses a different part.
    // The third row lacks both coins and cards and fixes the order of the two views: the cards
    // view wins, and the coins view appears once the cards are complete.
    const Case cases[] = {
        {"a screwdriver short", 1000, 2, 0, true, true},
        {"coins short with the cards in hand", 599, 2, 1, true, false},
        {"cards and coins short: the cards first", 10, 0, 0, true, true},
        {"all there", 600, 2, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        wallet(c.coins, 5, c.pliers, c.screwdriver);
        enterStore();
        // The results of these clicks are not checked, because the assertion on the helmet shown
        // below fails if either tap missed.
        click("arrowRight");
        click("arrowRight");
        ASSERT_EQ(helmetShown(), 1);
        EXPECT_EQ(shown(store().lockPanel), c.locked);
        EXPECT_EQ(shown(store().buyButton), !c.locked);
        if (c.locked) {
            EXPECT_EQ(shown(store().toolCards), c.cardsView);
            EXPECT_EQ(shown(store().coinsCards), !c.cardsView);
            EXPECT_EQ(store().pliersNeededText->text(), "2");
            EXPECT_EQ(store().screwNeededText->text(), "1");
            EXPECT_EQ(store().coinsNeededText->text(), std::to_string(kVisorPrice));
            // What is short stands out from what is in hand.
            const auto mark = [](bool isShort) {
                return isShort ? UpgradeStoreController::kShortColor : UpgradeStoreController::kMetColor;
            };
            EXPECT_EQ(store().pliersNeededText->color(), mark(c.pliers < 2));
            EXPECT_EQ(store().screwNeededText->color(), mark(c.screwdriver < 1));
            EXPECT_EQ(store().coinsNeededText->color(), mark(c.coins < kVisorPrice));
            // The lock pulses, one pulse however often the screen refreshes.
            EXPECT_TRUE(store().lockButtonTween.isActive());
            // Refreshing twice while the lock is already pulsing would stack or compound the
            // scaling if each refresh added a tween; the upper bound of 1.3 below would then be at
            // risk.
            store().updateScreens();
            store().updateScreens();
            stepSeconds(0.25f);
            const float s = store().lockIcon->transform().localScale().x;
            EXPECT_GT(s, 1.05f);
            EXPECT_LT(s, 1.3f);
            // The buy button is hidden at this point, so the method is called directly to prove
            // that it checks the price and the cards for itself.
            store().buyDevice();
            EXPECT_EQ(saved().coins(), c.coins) << "a locked device cannot be bought";
        }
        // Back to the empty slot: no lock, no pulse.
        click("arrowLeft");
        click("arrowLeft");
        ASSERT_EQ(helmetShown(), -1);
        EXPECT_FALSE(shown(store().lockPanel));
        EXPECT_FALSE(store().lockButtonTween.isActive());
        // The pulse has to leave the icon at exactly its resting size. Stopping the tween halfway
        // would keep it swollen the next time the lock is shown.
        EXPECT_FLOAT_EQ(store().lockIcon->transform().localScale().x, 1);
    }
}

TEST_F(Store, SelectingASlotDropsThePreviewAndLightsItsScreen) {
    wallet(1000, 5);
    wearCapHelmet();
    enterStore();
    // One tap is enough to reach the visor here, because paging starts from the worn cap helmet at
    // 0 and not from the empty slot.
    click("arrowRight");
    ASSERT_EQ(helmetShown(), 1);
    ASSERT_TRUE(click("SelectTvBtn3"));
    EXPECT_EQ(store().slot(), Device::RoboHands) << "the catalogue has hands, so the slot is offered";
    EXPECT_TRUE(selected(store().button3));
    EXPECT_FALSE(selected(store().button1));
    EXPECT_EQ(helmetShown(), 0) << "the worn helmet is back";
    ASSERT_TRUE(click("arrowRight"));
    EXPECT_EQ(dog().currentDeviceIndex(Device::RoboHands), 0);
    EXPECT_TRUE(shown(store().buyButton));
    ASSERT_TRUE(click("SelectTvBtn2"));
    // The slot being left goes back to what the save holds, as the helmet did above; no hands are
    // owned, so that is -1.
    EXPECT_EQ(dog().currentDeviceIndex(Device::RoboHands), -1) << "an unowned pair of hands does not stay on";
    EXPECT_FALSE(shown(store().buyButton));
    // The swelling is an animation and needs time to show. It is applied to the child named body,
    // and the screen that lost the selection has to be back at exactly 1 by then.
    stepSeconds(0.3f);
    EXPECT_GT(store().button2->findChild("body")->transform().localScale().x, 1.0f)
        << "the chosen screen swells";
    EXPECT_FLOAT_EQ(store().button1->findChild("body")->transform().localScale().x, 1.0f);
}

TEST_F(Store, TheHandsScreenIsOfferedOnlyForADogWithHandsInItsCatalogue) {
    wallet(1000, 5);
    enterStore();
    EXPECT_TRUE(shown(store().button3)) << "data/dogs.json gives every dog hands";
    ASSERT_TRUE(click("backBtn"));
    step();
    // Empties the list on the live dog while the menu is up, so that the next entry to the store
    // has to decide afresh whether to offer the hands screen.
    dog().devicePrefabs[static_cast<int>(Device::RoboHands)].clear();
    ASSERT_TRUE(press("upgradeStoreButton"));
    stepSeconds(0.7f);
    EXPECT_FALSE(shown(store().button3));
    EXPECT_FALSE(click("SelectTvBtn3"));
}

TEST_F(Store, LeavingByEitherBackSignWhilePreviewingPutsTheWornHelmetBack) {
    for (const char* back : {"backBtn", "backBtn2"}) {
        SCOPED_TRACE(back);
        SetUp();
        wallet(1000, 5);
        wearCapHelmet();
        enterStore();
        click("arrowRight");
        click("arrowRight");
        // Two pages on from the worn helmet 0. Neither tap bought anything, so leaving has to
        // bring back 0 on the dog and find 0 still in the save.
        ASSERT_EQ(helmetShown(), 2);
        ASSERT_TRUE(click(back));
        EXPECT_EQ(gm().state, State::MainMenu);
        EXPECT_EQ(helmetShown(), 0);
        EXPECT_EQ(saved().device("Bulldog", Device::Helmet), 0);
    }
}

TEST_F(Store, TheSetIgnoresTapsOutsideTheStore) {
    wallet(1000, 5);
    enterStore();
    // Any other screen, with the workshop still in the camera's view: the ray finds the arrow,
    // and the store must not act on it.
    for (State other : {State::MainMenu, State::PetShop, State::Settings, State::CyberBox, State::Play}) {
        // Sets the state directly, with none of the work of a real change of screen, which is what
        // keeps the camera on the workshop.
        gm().state = other;
        ASSERT_TRUE(click("arrowRight"));
        EXPECT_EQ(helmetShown(), -1) << GameManager::stateName(other);
        ASSERT_TRUE(click("ToolHitbox"));
        EXPECT_FALSE(shown(&toolPanel()));
    }
    // The same tap now pages, which shows that the state was what held it back in the loop and not
    // a missed ray.
    gm().state = State::UpgradeStore;
    ASSERT_TRUE(click("arrowRight"));
    EXPECT_EQ(helmetShown(), 0);
}

TEST_F(Store, TheToolPanelSellsCardsOnlyAboveItsPriceInDiamonds) {
    struct Case {
        int diamonds;
        bool active;
        int diamondsAfter;
        int pliersAfter;
    };
    // A card costs 10 diamonds and the wallet must hold more than that. With exactly 10 the
    // buttons stay off and nothing changes; 11 buys one card and leaves 1; 25 buys one and leaves
    // 15.
    for (const Case& c : {Case{10, false, 10, 0}, Case{11, true, 1, 1}, Case{25, true, 15, 1}}) {
        SCOPED_TRACE(c.diamonds);
        SetUp();
        wallet(0, c.diamonds);
        enterStore();
        ASSERT_TRUE(click("ToolHitbox"));
        stepSeconds(0.7f);
        ASSERT_TRUE(shown(&toolPanel()));
        EXPECT_EQ(toolPanel().pliersButton->interactable(), c.active);
        EXPECT_EQ(toolPanel().wrenchButton->interactable(), c.active);
        EXPECT_FLOAT_EQ(toolPanel().pliersButtonIcon->color().a, c.active ? 1.0f : 0.4f);
        // The result is left unchecked, since the first case taps a button that is not
        // interactable; the wallet and the card count below tell whether a purchase took place.
        click("pliersBuyBtn");
        EXPECT_EQ(saved().diamonds(), c.diamondsAfter);
        EXPECT_EQ(saved().pliers(), c.pliersAfter);
        EXPECT_EQ(cm().pliersValueBuyPanel->text(), std::to_string(c.pliersAfter));
        // The circle is full at ten cards, so one pair of pliers fills 0.1 of it.
        EXPECT_FLOAT_EQ(cm().pliersProgressBar->bar->fillAmount(), c.pliersAfter / 10.0f);
        // A purchase has to refresh the other buttons too: from 11 diamonds the 1 left turns the
        // screwdriver off, while from 25 the 15 left keep it on.
        EXPECT_EQ(toolPanel().screwButton->interactable(), c.diamondsAfter > 10);
    }
}

TEST_F(Store, ACardBoughtOnThePanelUnlocksThePreviewedDevice) {
    // The screwdriver is the one thing the visor lacks, and 11 diamonds are the least that buy a
    // card.
    wallet(1000, 11, /*pliers*/ 2, /*screwdriver*/ 0);
    enterStore();
    click("arrowRight");
    click("arrowRight");
    ASSERT_TRUE(shown(store().lockPanel));
    // Taken while the arrow can still be reached. The tap further down needs this raw screen
    // position, because the open panel is expected to stand in its way.
    const Vec2 arrowAt = *ScriptPlayer::clickPoint(engine(), "arrowRight");
    ASSERT_TRUE(click("ToolHitbox"));
    stepSeconds(0.7f);
    ASSERT_TRUE(click("screwBuyBtn"));
    EXPECT_EQ(saved().screwdriver(), 1);
    EXPECT_FALSE(shown(store().lockPanel));
    EXPECT_TRUE(shown(store().buyButton));
    // The count label pops and settles back at its resting scale.
    GameObject& label = cm().screwValueBuyPanel->gameObject();
    stepSeconds(0.15f);
    EXPECT_GT(label.transform().localScale().x, ToolBuyPanelController::kLabelScale);
    stepSeconds(0.3f);
    EXPECT_FLOAT_EQ(label.transform().localScale().x, ToolBuyPanelController::kLabelScale);

    // While the panel is open a tap where the arrow shows pages nothing; Escape closes the
    // panel first and keeps the player in the store.
    tapAt(arrowAt);
    EXPECT_EQ(helmetShown(), 1);
    pressKey("escape");
    EXPECT_EQ(gm().state, State::UpgradeStore);
    stepSeconds(0.7f);
    EXPECT_FALSE(shown(&toolPanel()));
    ASSERT_TRUE(click("buyBtn"));
    EXPECT_EQ(saved().coins(), 1000 - kVisorPrice);
    // The card bought for the unlock is still there after the device is paid for, so the purchase
    // took coins alone.
    EXPECT_EQ(saved().screwdriver(), 1);
    pressKey("escape");
    EXPECT_EQ(gm().state, State::MainMenu);
}

TEST_F(Store, TheToolPanelSlidesTheCardsBackToWhereTheyFirstRested) {
    wallet(0, 5);
    enterStore();
    ToolBuyPanelController& p = toolPanel();
    ASSERT_TRUE(click("ToolHitbox"));
    step();
    // Read one frame after opening, when the controller has noted the resting place but the card
    // itself has already been moved off by diffPos.
    const Vec3 start = p.screwStartPos;
    EXPECT_NEAR(p.screw->transform().position().y, start.y + p.diffPos.y, 1)
        << "the screwdriver waits its turn";
    EXPECT_LT(p.backImage->color().a, 0.2f) << "the backdrop fades in from nothing";
    EXPECT_LT(p.closeButton->transform().localScale().x, 0.05f) << "the close button grows from nothing";
    stepSeconds(0.7f);
    EXPECT_NEAR(glm::distance(p.screw->transform().position(), start), 0, 0.01f);
    EXPECT_NEAR(p.backImage->color().a, ToolBuyPanelController::kBackdropAlpha, 1e-4f);
    EXPECT_NEAR(p.closeButton->transform().localScale().x, ToolBuyPanelController::kCloseScale, 1e-5f);

    ASSERT_TRUE(click("toolBuyPanelCloseBtn"));
    EXPECT_TRUE(shown(&p)) << "it slides out before it goes";
    stepSeconds(0.7f);
    EXPECT_FALSE(shown(&p));
    // Closing leaves the cards displaced by diffPos from their resting places, and that is where
    // the second opening finds them.
    EXPECT_NEAR(glm::distance(p.wrench->transform().position(), p.wrenchStartPos + p.diffPos), 0, 0.01f);

    ASSERT_TRUE(click("ToolHitbox"));
    stepSeconds(0.7f);
    // If the resting place were read again at each opening, it would now be the displaced one, and
    // the cards would drift by diffPos with every visit.
    EXPECT_EQ(p.screwStartPos, start) << "the resting places are the first opening's";
    EXPECT_NEAR(glm::distance(p.screw->transform().position(), start), 0, 0.01f);
    EXPECT_NEAR(p.backImage->color().a, ToolBuyPanelController::kBackdropAlpha, 1e-4f);
    EXPECT_NEAR(p.closeButton->transform().localScale().x, ToolBuyPanelController::kCloseScale, 1e-5f);
}

TEST_F(Store, FashionistaComesOnceAfterTheBuyLessonAndPaysCoinsOnly) {
    struct Case {
        const char* answer;
        const char* ad;  // how the video ends
        int reward;
    };
    // Turning the video down pays the plain 500, and watching it to the end doubles that to 1000.
    for (const Case& c : {Case{"RedButton", nullptr, 500}, Case{"GreenButton", "finished", 1000}}) {
        SCOPED_TRACE(c.answer);
        SetUp();
        wallet(1000, 5);
        // A player who has not met a crossroad yet: the reward must not skip that lesson.
        presetInts.push_back({"Tutorial.CrossroadIsComplete", 0});
        // Pushed as done, beside the crossroad lesson pushed as not done, so that the checks at
        // the end can tell whether the reward changed either flag.
        presetInts.push_back({"Tutorial.MovementIsComplete", 1});
        enterStore();
        click("arrowRight");
        ASSERT_TRUE(click("buyBtn"));
        click("SelectTvBtn2");
        click("arrowRight");
        ASSERT_TRUE(click("buyBtn"));  // the spring legs: a second purchase queues nothing more
        EXPECT_TRUE(saved().achievementsFashionista());
        ASSERT_EQ(TutorialManager::instance()->achievements.size(), 1u);
        // Taken after both purchases and before the reward, so the comparison below does not
        // depend on what the spring legs cost.
        const int coins = saved().coins();
        ASSERT_TRUE(click("backBtn"));
        ASSERT_EQ(windows().size(), 1u);
        EXPECT_EQ(topWindow()->content.title, "GOOD BOY");
        EXPECT_EQ(topWindow()->content.text, "FASHIONISTA");
        // The outcome has to be set before the answer is given, because the answer is what starts
        // the video.
        if (c.ad) engine().ads().setNextOutcome(AdsService::Outcome::Finished);
        ASSERT_TRUE(answer(c.answer));
        stepSeconds(3);
        EXPECT_EQ(saved().coins(), coins + c.reward);
        EXPECT_FALSE(saved().crossroadMovementIsComplete());
        EXPECT_TRUE(saved().tutorialMovementIsComplete());
        EXPECT_TRUE(windows().empty());
    }
}

// The pet shop, with the dogs of data/dogs.json: the Dachshund 2500 coins, the Huski 30 diamonds.
TEST_F(Store, ThePetShopButtonFollowsOwnershipAndTheWallet) {
    struct Case {
        const char* what;
        int coins, diamonds;
        int nexts;  // dogs on from the Bulldog
        bool lock;
        bool buyable;
        bool diamondPrice;
    };
    // The counts of nexts follow the order of the dogs: one on from the Bulldog is the Dachshund,
    // two the Corgi, three the Huski. The rows that are one short hold plenty of the other
    // currency, so a check against the wrong wallet would show.
    const Case cases[] = {
        {"the Bulldog, owned from the start", 0, 0, 0, false, false, false},
        {"the Huski with its 30 diamonds held", 0, 30, 3, true, true, true},
        {"the Huski one diamond short", 100000, 29, 3, true, false, true},
        {"the Dachshund with its coins held", 2500, 0, 1, true, true, false},
        {"the Dachshund one coin short", 2499, 1000, 1, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        wallet(c.coins, c.diamonds);
        startGame();
        ASSERT_TRUE(press("petShopButton"));
        for (int i = 0; i < c.nexts; ++i) ASSERT_TRUE(press("nextDogBtn"));
        PetShopController& p = petShop();
        EXPECT_EQ(shown(p.lockIcon), c.lock);
        EXPECT_EQ(shown(p.priceText), c.lock);
        EXPECT_EQ(shown(p.priceIcon), c.lock);
        // An owned dog has neither lock nor price, so the checks on colour, icon and pulse do not
        // apply to it.
        if (!c.lock) continue;
        EXPECT_EQ(p.lockButton->interactable(), c.buyable);
        const Color lockColor = p.lockIcon->getComponent<Image>()->color();
        EXPECT_EQ(lockColor.r, (c.buyable ? p.activeButtonColor : p.inactiveButtonColor).r);
        EXPECT_EQ(p.priceIcon->sprite, c.diamondPrice ? p.diamondSprite : p.coinsSprite);
        // A refresh starts the pulse again from its resting size: one pulse, never two.
        stepSeconds(0.3f);
        // Called in the middle of a pulse on purpose. If the refresh began a new tween from the
        // current size, the lock would not be back at kLockScale on the next line.
        p.updateBuyButton();
        EXPECT_FLOAT_EQ(p.lockIcon->transform().localScale().x, PetShopController::kLockScale);
        EXPECT_EQ(p.lockButtonTween.isActive(), c.buyable);
        stepSeconds(0.25f);
        const float s = p.lockIcon->transform().localScale().x;
        if (c.buyable) {
            EXPECT_GT(s, PetShopController::kLockScale);
            EXPECT_LT(s, PetShopController::kLockPulseScale);
        } else {
            // A dog the wallet does not cover keeps its lock still, at exactly the resting size.
            EXPECT_FLOAT_EQ(s, PetShopController::kLockScale);
        }
    }
}

TEST_F(Store, BuyingADogReportsItThenOwnsChoosesAndPaysForIt) {
    // Leaves a remainder in both currencies, so that each price can be checked: 3000 less 2500 is
    // 500, and 31 less 30 is 1.
    wallet(3000, 31);
    startGame();
    ASSERT_TRUE(press("petShopButton"));
    ASSERT_TRUE(press("nextDogBtn"));
    ASSERT_TRUE(click("petShopBuyBtn"));
    ASSERT_FALSE(engine().analytics().events().empty());
    EXPECT_EQ(engine().analytics().events().back().name, "BuyDog");
    EXPECT_TRUE(saved().hasDog(PlayerSettings::Dog::Dachshund));
    EXPECT_EQ(saved().currentDog(), PlayerSettings::Dog::Dachshund);
    EXPECT_EQ(saved().coins(), 500);
    EXPECT_FALSE(shown(petShop().lockIcon));
    EXPECT_FALSE(shown(petShop().priceText));

    // Pressing again for the dog now owned, or for a dog the wallet does not cover, costs
    // nothing whatever the button's state.
    petShop().buyDog();
    EXPECT_EQ(saved().coins(), 500);
    ASSERT_TRUE(press("nextDogBtn"));  // the Corgi, 6000 coins
    petShop().buyDog();
    EXPECT_FALSE(saved().hasDog(PlayerSettings::Dog::Corgi));
    EXPECT_EQ(saved().coins(), 500);
    ASSERT_TRUE(press("nextDogBtn"));  // the Huski, 30 diamonds
    ASSERT_TRUE(click("petShopBuyBtn"));
    EXPECT_TRUE(saved().hasDog(PlayerSettings::Dog::Huski));
    EXPECT_EQ(saved().diamonds(), 1);
    // Four attempts were made and two of them went through, the Dachshund and the Huski. The
    // refused ones must report nothing as well as cost nothing.
    EXPECT_EQ(events("BuyDog"), 2);
}

// A purchase is one write. A child process buys a device and a tool card and gives them back,
// over and over, with its analytics going into a pipe that nobody reads: once the pipe is full
// the child stops inside the device purchase's report, after the coins and before the
// ownership, and is killed there. The save it leaves must add up.
TEST_F(Store, APurchaseKilledHalfwayLeavesTheOldSaveOrTheNewOne) {
    namespace fs = std::filesystem;
    // The process id in the name keeps runs that go on side by side out of each other's folder.
    const fs::path dir = fs::path(testing::TempDir()) / ("lh_store_kill_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string fifo = (dir / "analytics.pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    constexpr int kCoins = 100000, kDiamonds = 100000;
    // The child starts with a copy of the fixture as SetUp left it, which is why it can go
    // straight on to its own store and wallet.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string message;
        auto file = SettingsStore::open((dir / "save").string(), message);
        // The child leaves by _exit with a code of its own for each failed step, so that it never
        // returns into the test framework it was copied with. Codes 2, 3 and 4 stand for the save,
        // the analytics output and the shop not being ready.
        if (!file) ::_exit(2);
        // Put in place before the game starts, so that the presets and the purchases go to the
        // file the parent will open afterwards.
        engine().setSettingsStore(std::move(file));
        if (!engine().analytics().setOutputPath(fifo)) ::_exit(3);
        wallet(kCoins, kDiamonds);
        enterStore();
        click("arrowRight");  // the cap helmet
        click("ToolHitbox");
        stepSeconds(0.7f);
        if (helmetShown() != 0 || !shown(&toolPanel())) ::_exit(4);
        // Has no way out: the child runs until the parent kills it. Each round ends with the
        // wallet, mask, worn helmet and pliers it began with, so the sums checked at the end hold
        // for any number of rounds.
        for (int i = 1;; ++i) {
            store().buyDevice();
            toolPanel().buyPliers();
            if (i % 16 == 0) step();  // for the copies and counters the purchases leave behind
            // Lives to the end of the loop body and so spans the five setters below. Without it
            // the save could be caught with the coins given back and the helmet still owned.
            PlayerSettings::Transaction giveBack;
            saved().setCoins(saved().coins() + kCapPrice);
            saved().setDevicesMask("Bulldog", Device::Helmet, 0);
            saved().setDevice("Bulldog", Device::Helmet, -1);
            saved().setDiamonds(saved().diamonds() + toolPanel().price);
            saved().setPliers(saved().pliers() - 1);
        }
    }
    // Opening a pipe for reading waits until the other end is opened for writing, so the parent
    // goes on once the child has set its analytics output.
    const int pipe = ::open(fifo.c_str(), O_RDONLY);
    ASSERT_GE(pipe, 0);
    // A smaller pipe fills after fewer purchases. The kernel may grant more than was asked, so the
    // loop below works with the size returned.
    const int capacity = ::fcntl(pipe, F_SETPIPE_SZ, 4096);
    ASSERT_GT(capacity, 0);
    // Full: the next report cannot be written, and the child waits in it.
    int queued = 0;
    // Waits up to 600 times 50 ms, about 30 seconds. The margin of 200 bytes is there because a
    // small write goes into a pipe whole or waits, so the pipe can stop short of full: with 4096
    // bytes, 3896 are enough.
    for (int waited = 0; waited < 600 && queued < capacity - 200; ++waited) {
        ::usleep(50 * 1000);
        ASSERT_EQ(::ioctl(pipe, FIONREAD, &queued), 0);
    }
    ASSERT_GE(queued, capacity - 200) << "the child never filled the pipe";
    ::usleep(200 * 1000);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipe);
    // Tells a child stopped by the kill from one that gave up during its preparations, whose exit
    // code then names the step.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);

    std::string message;
    auto file = SettingsStore::open((dir / "save").string(), message);
    ASSERT_TRUE(file) << message;
    // Bit 0 is the cap helmet, the one device the child buys, so this is 1 or 0 and can be used as
    // a factor below.
    const int owned = file->getInt("Shop.Bulldog.Helmet") & 1;
    EXPECT_EQ(file->getInt("Custom.Bulldog.Helmet"), owned ? 0 : -1);
    // With the helmet owned the save must hold 99850 coins, and 99850 plus 150 makes 100000;
    // without it, the full 100000. Coins gone and no helmet would fall 150 short.
    EXPECT_EQ(file->getInt("Settings.Coins") + owned * kCapPrice, kCoins);
    // The same sum for the cards: each pair of pliers in the save accounts for 10 diamonds.
    EXPECT_EQ(file->getInt("Settings.Diamonds") + file->getInt("Settings.Pliers") * 10, kDiamonds);
    // Lets go of the store before its folder is deleted.
    file.reset();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace lh
