// Window input reaching the game: events into the engine's input, and the pause button
// pressed when the window loses its focus.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/EventMapper.h"
#include "frontend/FrameRenderer.h"
#include "frontend/InputBridge.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "widgets/FpsDisplay.h"

namespace lh {
namespace {

// Walks one frame's path: SDL events are queued by the mapper, fed to the engine by the bridge,
// and read from engine.input() after a tick. The y axis flips on the way, so y = 280 from the top
// of a 1280-high window reads as 1280 - 280 = 1000.
TEST(InputBridge, PointerAndKeysReachTheGameInTheSameFrame) {
    Engine engine;
    EventMapper mapper;
    InputBridge bridge;
    mapper.setWindowSize(720, 1280, 720, 1280);
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 100;
    down.button.y = 280;
    // The release copies the press, so button and position match and just the type differs.
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    SDL_Event esc{};
    esc.type = SDL_KEYDOWN;
    esc.key.keysym.sym = SDLK_ESCAPE;
    // A quick click: pressed and released between two frames.
    mapper.handle(down);
    mapper.handle(up);
    mapper.handle(esc);
    // All three events go in with a single feed before a single tick, which is why press and
    // release must both show in that one frame. Feeding after the tick would leave this frame's
    // checks with nothing to see.
    bridge.feed(engine, mapper.events(), nullptr, Vec2(720, 1280), 1);
    mapper.clear();
    engine.tick(1.0f / 60);
    EXPECT_TRUE(engine.input().pointerPressed());
    EXPECT_TRUE(engine.input().pointerReleased());
    EXPECT_EQ(engine.input().pointerPosition(), Vec2(100, 1000));
    EXPECT_TRUE(engine.input().keyDown("escape"));
}

TEST(InputBridge, GamepadButtonsAndItsComingAndGoingReachTheGame) {
    Engine engine;
    EventMapper mapper;
    InputBridge bridge;
    // Opening the pad queues its connected event and makes the mapper accept buttons from id 1, so
    // the `which` fields below have to match it.
    mapper.padOpened(1);
    SDL_Event a{};
    a.type = SDL_CONTROLLERBUTTONDOWN;
    a.cbutton.which = 1;
    a.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    mapper.handle(a);
    bridge.feed(engine, mapper.events(), nullptr, Vec2(720, 1280), 1);
    mapper.clear();
    engine.tick(1.0f / 60);
    EXPECT_TRUE(engine.input().actionDown(Input::Action::Tap));
    EXPECT_EQ(engine.input().padsConnected(), 1);
    // The pad goes while A is still down and no button-up is ever sent, so the last check proves
    // that a removal also ends the held action.
    SDL_Event gone{};
    gone.type = SDL_CONTROLLERDEVICEREMOVED;
    gone.cdevice.which = 1;
    mapper.handle(gone);
    bridge.feed(engine, mapper.events(), nullptr, Vec2(720, 1280), 1);
    mapper.clear();
    engine.tick(1.0f / 60);
    EXPECT_TRUE(engine.input().padDisconnected());
    EXPECT_FALSE(engine.input().actionHeld(Input::Action::Tap));
}

TEST(InputBridge, WindowKeysAndGamepadButtonsWalkAndPressTheInterface) {
    Engine engine;
    Canvas* canvas = Canvas::create(engine.scene(), "Canvas");
    std::vector<std::string> pressed;
    for (const char* name : {"left", "right"}) {
        // Centres 400 apart and widths of 200 keep the two buttons from overlapping, with "left"
        // really on the left for the D-pad step.
        RectTransform* rt = createElement(engine.scene(), name, &canvas->gameObject(), Vec2(200, 100),
                                          Vec2(std::string(name) == "left" ? -200.0f : 200.0f, 0));
        rt->gameObject().addComponent<Image>();
        rt->gameObject().addComponent<Button>()->addListener([&pressed, name] { pressed.push_back(name); });
    }
    EventMapper mapper;
    mapper.padOpened(3);
    InputBridge bridge;
    // Gives each event its own feed and tick, so a press and its release fall in separate frames.
    // The mapper is cleared in between, or the press would be fed again along with the release.
    auto send = [&](SDL_Event down, SDL_Event up) {
        for (const SDL_Event& e : {down, up}) {
            mapper.handle(e);
            bridge.feed(engine, mapper.events(), nullptr, Vec2(720, 1280), 1);
            mapper.clear();
            engine.tick(1.0f / 60);
        }
    };
    auto keyEvents = [&](SDL_Keycode k, Uint16 mod = 0) {
        SDL_Event d{};
        d.type = SDL_KEYDOWN;
        d.key.keysym.sym = k;
        d.key.keysym.mod = mod;
        SDL_Event u = d;
        u.type = SDL_KEYUP;
        send(d, u);
    };
    auto padEvents = [&](Uint8 b) {
        SDL_Event d{};
        d.type = SDL_CONTROLLERBUTTONDOWN;
        d.cbutton.which = 3;
        d.cbutton.button = b;
        SDL_Event u = d;
        u.type = SDL_CONTROLLERBUTTONUP;
        send(d, u);
    };
    engine.tick(1.0f / 60);
    keyEvents(SDLK_TAB);     // shows the focus on the first control
    keyEvents(SDLK_RETURN);  // presses it
    keyEvents(SDLK_TAB);
    keyEvents(SDLK_SPACE);
    // Focus is on "right" after the second Tab; the D-pad moves it back to "left" and A presses
    // that one.
    padEvents(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    padEvents(SDL_CONTROLLER_BUTTON_A);
    // Shift held while Tab goes down and up steps back (wrapping to the last control).
    SDL_Event shift{};
    shift.type = SDL_KEYDOWN;
    shift.key.keysym.sym = SDLK_LSHIFT;
    // Handled but not fed here: the shift press waits in the mapper and goes in with the Tab
    // press, in the same frame. That Tab carries no modifier bits, so the step back rests on the
    // shift key's own event. From "left" it wraps to "right", and the shift release then travels
    // with the Return press.
    mapper.handle(shift);
    keyEvents(SDLK_TAB);
    shift.type = SDL_KEYUP;
    mapper.handle(shift);
    keyEvents(SDLK_RETURN);
    EXPECT_EQ(pressed, (std::vector<std::string>{"left", "right", "left", "right"}));
}

TEST(InputBridge, LosingFocusPressesThePauseButtonOnlyWhenItIsThere) {
    struct Case {
        const char* what;
        bool active, interactable;
        int presses;
    } cases[] = {
        {"during a run", true, true, 1},
        {"in the menu (hidden)", false, true, 0},
        {"while it is switched off", true, false, 0},
    };
    for (const Case& c : cases) {
        Engine engine;
        Canvas* canvas = Canvas::create(engine.scene(), "Canvas");
        RectTransform* rt = createElement(engine.scene(), "pauseBtn", &canvas->gameObject(), Vec2(100, 100));
        auto* button = rt->gameObject().addComponent<Button>();
        int presses = 0;
        button->addListener([&presses] { ++presses; });
        button->setInteractable(c.interactable);
        rt->gameObject().setActive(c.active);
        // These frames matter: the block after the loop runs none, and there even an active,
        // interactable button is not pressed.
        engine.tick(1.0f / 60);
        engine.tick(1.0f / 60);
        InputBridge bridge;
        // The press takes effect inside this call, as the count is checked with no further tick.
        bridge.onFocusLost(engine);
        EXPECT_EQ(presses, c.presses) << c.what;
    }
    // Before the game's first frames the menu has not hidden the run's buttons yet.
    {
        Engine engine;
        Canvas* canvas = Canvas::create(engine.scene(), "Canvas");
        RectTransform* rt = createElement(engine.scene(), "pauseBtn", &canvas->gameObject(), Vec2(100, 100));
        int presses = 0;
        rt->gameObject().addComponent<Button>()->addListener([&presses] { ++presses; });
        InputBridge bridge;
        bridge.onFocusLost(engine);
        EXPECT_EQ(presses, 0);
    }
    // No pause button at all: nothing to press, nothing breaks.
    Engine bare;
    EXPECT_FALSE(InputBridge::pressPauseButton(bare));
}

TEST(InputBridge, F3SwitchesTheFrameTimeDisplay) {
    // Sends a key-down with no release, from a fresh mapper each time, and a second call still has
    // to count as a new press. afterTick comes last because the tick is what brings the fed key
    // into the engine's input.
    auto pressF3 = [](Engine& engine, InputBridge& bridge, FrameRenderer& renderer) {
        EventMapper mapper;
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_F3;
        mapper.handle(e);
        bridge.feed(engine, mapper.events(), nullptr, Vec2(720, 1280), 1);
        engine.tick(1.0f / 60);
        bridge.afterTick(engine, renderer);
    };
    {
        // The game's widget is there: it is the one switched.
        Engine engine;
        auto* fps = engine.scene().createObject("fps")->addComponent<FpsDisplay>();
        engine.tick(1.0f / 60);
        InputBridge bridge;
        FrameRenderer renderer;
        // The starting value is saved rather than assumed; the first press must flip it and the
        // second restore it, while the renderer's own display stays off.
        const bool before = fps->showing;
        pressF3(engine, bridge, renderer);
        EXPECT_NE(fps->showing, before);
        EXPECT_FALSE(renderer.showingFrameTimes());
        pressF3(engine, bridge, renderer);
        EXPECT_EQ(fps->showing, before);
    }
    {
        // With no widget in the scene, the same key turns on the renderer's frame-time display
        // instead.
        Engine engine;
        InputBridge bridge;
        FrameRenderer renderer;
        pressF3(engine, bridge, renderer);
        EXPECT_TRUE(renderer.showingFrameTimes());
    }
}

}  // namespace
}  // namespace lh
