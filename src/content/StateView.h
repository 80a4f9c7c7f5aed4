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
        float x = 0;        // the moving body's world x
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
    };
    // The end-of-run panel: what it shows and which video it offers.
    struct Panel {
        bool shown = false;
        std::string score;  // the labels as shown
        std::string coins;
        std::string video = "none";  // "double" (a continued run), "continue" or "none"
        bool collected = false;      // its run coins have gone into the wallet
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

    bool hasGame = false;  // false before the scene has a game manager
    std::string state;     // GameManager::State by member name
    int score = 0;
    int runCoins = 0;
    float roadSpeed = 0;
    World world;
    Dog dog;
    TimeControl timeControl;
    bool swipeEnabled = false;  // the recogniser is on: the dog can be steered
    Panel panel;
    std::vector<Window> windows;   // bottom to top
    std::vector<Element> ui;       // the canvas manager's elements, in its declaration order

    static StateView read(Engine& engine);
};

}  // namespace lh
