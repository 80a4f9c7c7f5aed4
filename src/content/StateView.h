// What the game shows, read from the scene for the state dump: the game state, the run's
// numbers, the dog, the open info windows and the shared interface elements. A plain struct so
// that the dump owns the JSON; filled by StateView::read, which changes nothing.
#pragma once

#include <string>
#include <vector>

namespace lh {

class Engine;

struct StateView {
    struct Dog {
        std::string name;  // nameId of the current dog, "" without one
        std::string lane = "Center";
        float x = 0;        // where the dog is seen: its model's middle (its lane's centre in a run)
        float y = 0;
        float z = 0;
        float targetX = 0;  // where the root is heading (the lane's x)
        int fire = 0;       // run charges left
        int armor = 0;
        int slowMo = 0;
        bool shield = false;  // a shield is up: hits pass
    };
    struct TimeControl {
        std::string state = "normal";  // normal, slowMotion, slowPause or paused
        float fixedStep = 0.02f;       // the physics step, seconds of game time
    };
    // A road segment or obstacle set on the road: its template name and world z.
    struct Placed {
        std::string name;
        float z = 0;
    };
    struct Bomb {
        float x = 0;
        float z = 0;
        bool down = false;  // landed and rolling with the road
    };
    struct World {
        float steps = 0;                // distance run, in steps of 10 units
        std::vector<Placed> segments;   // nearest first
        std::vector<Placed> sets;       // nearest first
        bool catsMode = false;          // the cats are called or on the road
        std::vector<Bomb> bombs;        // thrown since the last reset and still there
        bool fallCar = false;           // a falling car is in the air
        float fallCarX = 0;             // the x of the lane it will land on
    };
    // The end-of-run panel: what it shows and which video it offers.
    struct Panel {
        bool shown = false;
        std::string score;  // the labels as shown
        std::string coins;
        std::string video = "none";  // "double" (a continued run), "continue" or "none"
        bool collected = false;      // its run coins have gone into the wallet
    };
    // The cyber box: the box in the menu, the opening under way, the offer and the countdown.
    struct CyberBox {
        bool present = false;  // the scene has a box
        bool shown = false;    // the box stands in the menu (or on its screen)
        int count = 0;         // cards still to deal in this opening
        bool opening = false;  // from the lid opening until the box is gone
        bool cardShown = false;
        std::string cardType;  // CyberBoxController::Type by member name
        int cardAmount = 0;
        std::string cardText;  // the amount label as shown
        int cardFontSize = 0;
        bool offerShown = false;
        bool videoInteractable = false;  // openButton
        bool coinsInteractable = false;  // backButton, only while the coins cover the price
        bool countdownShown = false;
        std::string countdown;  // the countdown label
    };
    struct Window {
        std::string title;
        std::string text;
        std::vector<std::string> buttons;  // captions of the buttons shown, green before red
    };
    struct Element {
        std::string name;
        bool active = false;
        bool hasText = false;
        std::string text;
        bool hasInteractable = false;
        bool interactable = false;
    };

    // The upgrade store: the slot on show, the device previewed in it and what can be done.
    struct Store {
        std::string slot = "Helmet";
        int device = -1;  // index in the slot's catalogue, -1 for none
        bool owned = true;   // the empty slot counts as owned
        bool locked = false;  // a tool card or coins short
        bool buyable = false;
        int price = 0;  // coins
        bool buyButton = false;  // the buy button shows
        bool lockPanel = false;
        std::string lockView = "none";  // "cards" (a tool card short), "coins" or "none"
        bool toolPanel = false;         // the tool purchase panel is open
        bool pliersButton = false;      // its buy buttons are interactable
        bool screwButton = false;
        bool wrenchButton = false;
    };
    // The pet shop's dog on show and its buy button.
    struct PetShop {
        std::string dog;
        int price = 0;
        std::string currency = "Coins";
        bool owned = false;
        bool buyable = false;  // not owned and the wallet covers it
        bool lock = false;     // the lock, price and currency show
    };
    // Which swipe directions and whether taps are passed on.
    struct SwipeSwitches {
        bool left = true, right = true, up = true, down = true, tap = true;
    };
    // The lessons as they stand in memory.
    struct Tutorial {
        bool present = false;
        std::string hint;            // the trigger of the open hint window, "" for none
        int movementPart = 0;        // in-run steps started
        bool movementStep = false;   // a movement or crossroad step waits for its swipe
        bool crossroadLesson = false;
        bool shootLesson = false;
        bool buyLesson = false;
        bool movementComplete = false;
        bool crossroadComplete = false;
        std::vector<std::string> achievements;  // texts of the windows waiting to be shown
        std::vector<std::string> unpaid;      // achievements queued and not yet paid
    };

    bool hasGame = false;  // false before the scene has a game manager
    std::string state;     // GameManager::State by member name
    int score = 0;
    int runCoins = 0;
    float roadSpeed = 0;
    World world;
    Dog dog;
    TimeControl timeControl;
    bool swipeEnabled = false;  // the recogniser is on: the dog can be steered
    SwipeSwitches swipeSwitches;
    Tutorial tutorial;
    Panel panel;
    Store store;
    PetShop petShop;
    CyberBox cyberBox;
    std::vector<Window> windows;   // bottom to top
    std::vector<Element> ui;       // the canvas manager's elements, in its declaration order

    static StateView read(Engine& engine);
};

}  // namespace lh
