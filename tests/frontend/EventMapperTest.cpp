// The window's events as the game reads them: the pointer in drawable pixels with y upward,
// keys by their lower-case names, and the window actions the loop handles itself.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontend/EventMapper.h"

namespace lh {
namespace {

using Kind = EventMapper::InputEvent::Kind;

SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}
SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}
SDL_Event window(Uint8 ev) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = ev;
    return e;
}

TEST(EventMapper, LeftButtonIsThePointerWithYUpInDrawablePixels) {
    EventMapper m;
    // A high-DPI window: 360 × 640 window units over 720 × 1280 pixels.
    m.setWindowSize(360, 640, 720, 1280);
    m.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 0));
    m.handle(mouseMotion(100, 320));
    m.handle(mouseButton(SDL_MOUSEBUTTONUP, 360, 640));
    ASSERT_EQ(m.events().size(), 3u);
    EXPECT_EQ(m.events()[0].kind, Kind::PointerDown);
    EXPECT_EQ(m.events()[0].position, Vec2(20, 1280));  // the top row is the top of the screen
    EXPECT_EQ(m.events()[1].kind, Kind::PointerMove);
    EXPECT_EQ(m.events()[1].position, Vec2(200, 640));
    EXPECT_EQ(m.events()[2].kind, Kind::PointerUp);
    EXPECT_EQ(m.events()[2].position, Vec2(720, 0));
    EXPECT_FALSE(m.pointerDown());
    m.clear();
    EXPECT_TRUE(m.events().empty());
}

TEST(EventMapper, OtherButtonsAndTouchCopiesOfTheMouseAreIgnored) {
    EventMapper m;
    m.setWindowSize(720, 1280, 720, 1280);
    m.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT));
    m.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    m.handle(mouseMotion(6, 6, SDL_TOUCH_MOUSEID));
    // A release with no press of ours (the press happened outside the window) is not a tap.
    m.handle(mouseButton(SDL_MOUSEBUTTONUP, 5, 5));
    EXPECT_TRUE(m.events().empty());
}

TEST(EventMapper, FirstFingerStealsThePointerAndOthersAreIgnored) {
    EventMapper m;
    m.setWindowSize(720, 1280, 720, 1280);
    m.handle(finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f));
    m.handle(finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));  // a second finger
    m.handle(finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f));
    m.handle(finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
    m.handle(finger(SDL_FINGERUP, 8, 0.8f, 0.8f));
    m.handle(finger(SDL_FINGERUP, 7, 0.5f, 0.75f));
    ASSERT_EQ(m.events().size(), 3u);
    EXPECT_EQ(m.events()[0].kind, Kind::PointerDown);
    EXPECT_EQ(m.events()[0].position, Vec2(180, 960));
    EXPECT_EQ(m.events()[1].position, Vec2(360, 640));
    EXPECT_EQ(m.events()[2].kind, Kind::PointerUp);
    EXPECT_EQ(m.events()[2].position, Vec2(360, 320));
    // While a finger is down the mouse does not take over, and after it lifts it may.
    m.clear();
    m.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1));
    EXPECT_EQ(m.events().size(), 1u);
}

TEST(EventMapper, KeysByName) {
    struct Case {
        SDL_Keycode sym;
        const char* name;
    } cases[] = {
        {SDLK_ESCAPE, "escape"}, {SDLK_AC_BACK, "escape"},
        {SDLK_p, "p"},           {SDLK_r, "r"},
        {SDLK_t, "t"},           {SDLK_LEFT, "left"},
        {SDLK_RIGHT, "right"},   {SDLK_UP, "up"},
        {SDLK_DOWN, "down"},     {SDLK_a, "a"},
        {SDLK_d, "d"},           {SDLK_w, "w"},
        {SDLK_s, "s"},           {SDLK_SPACE, "space"},
        {SDLK_F3, "f3"},         {SDLK_RETURN, "enter"},
        {SDLK_9, "9"},           {SDLK_F12, "f12"},
    };
    for (const Case& c : cases) {
        EventMapper m;
        m.handle(key(SDL_KEYDOWN, c.sym));
        m.handle(key(SDL_KEYDOWN, c.sym, /*repeat=*/true));  // auto-repeat is not a new press
        m.handle(key(SDL_KEYUP, c.sym));
        ASSERT_EQ(m.events().size(), 2u) << c.name;
        EXPECT_EQ(m.events()[0].kind, Kind::KeyDown);
        EXPECT_STREQ(m.events()[0].key.data(), c.name);
        EXPECT_EQ(m.events()[1].kind, Kind::KeyUp);
    }
    EXPECT_STREQ(EventMapper::keyName(SDLK_RSHIFT), "shift");  // Shift+Tab steps the focus back
    EXPECT_EQ(EventMapper::keyName(SDLK_LCTRL), nullptr);
}

TEST(EventMapper, WindowActions) {
    EventMapper m;
    EXPECT_EQ(m.handle(window(SDL_WINDOWEVENT_FOCUS_LOST)), EventMapper::Action::FocusLost);
    EXPECT_EQ(m.handle(window(SDL_WINDOWEVENT_SIZE_CHANGED)), EventMapper::Action::Resized);
    EXPECT_EQ(m.handle(window(SDL_WINDOWEVENT_CLOSE)), EventMapper::Action::Quit);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(m.handle(quit), EventMapper::Action::Quit);
    // F11 is the window's own key: it toggles fullscreen and the game never sees it.
    EXPECT_EQ(m.handle(key(SDL_KEYDOWN, SDLK_F11)), EventMapper::Action::ToggleFullscreen);
    EXPECT_EQ(m.handle(key(SDL_KEYUP, SDLK_F11)), EventMapper::Action::None);
    EXPECT_TRUE(m.events().empty());
}

SDL_Event padDevice(Uint32 type, Sint32 which) {
    SDL_Event e{};
    e.type = type;
    e.cdevice.which = which;
    return e;
}
SDL_Event padButton(Uint32 type, SDL_JoystickID pad, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.which = pad;
    e.cbutton.button = button;
    return e;
}
SDL_Event padAxis(SDL_JoystickID pad, Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}

// "kind:name" of each queued event, for short expectations.
std::string queued(const EventMapper& m) {
    std::string out;
    for (const auto& ev : m.events()) {
        if (!out.empty()) out += ' ';
        switch (ev.kind) {
            case Kind::PadDown: out += "down:"; break;
            case Kind::PadUp: out += "up:"; break;
            case Kind::PadConnected: out += "connected"; break;
            case Kind::PadDisconnected: out += "disconnected"; break;
            default: out += "other:"; break;
        }
        out += ev.key.data();
    }
    return out;
}

TEST(EventMapper, GamepadsComeGoAndPressButtonsByName) {
    EventMapper m;
    // A pad plugged in: the loop is asked to open it, and only an opened pad's buttons count.
    EXPECT_EQ(m.handle(padDevice(SDL_CONTROLLERDEVICEADDED, 0)), EventMapper::Action::PadAdded);
    EXPECT_EQ(m.padDevice(), 0);
    m.handle(padButton(SDL_CONTROLLERBUTTONDOWN, 7, SDL_CONTROLLER_BUTTON_A));
    EXPECT_TRUE(m.events().empty());
    m.padOpened(7);
    m.handle(padButton(SDL_CONTROLLERBUTTONDOWN, 7, SDL_CONTROLLER_BUTTON_A));
    m.handle(padButton(SDL_CONTROLLERBUTTONUP, 7, SDL_CONTROLLER_BUTTON_A));
    m.handle(padButton(SDL_CONTROLLERBUTTONDOWN, 7, SDL_CONTROLLER_BUTTON_START));
    m.handle(padButton(SDL_CONTROLLERBUTTONDOWN, 7, SDL_CONTROLLER_BUTTON_DPAD_LEFT));
    m.handle(padButton(SDL_CONTROLLERBUTTONDOWN, 7, SDL_CONTROLLER_BUTTON_B));
    EXPECT_EQ(queued(m), "connected down:a up:a down:start down:left down:b");
    m.clear();
    // Unplugged: said once, for a pad we had; a stranger's removal is nobody's business.
    EXPECT_EQ(m.handle(padDevice(SDL_CONTROLLERDEVICEREMOVED, 9)), EventMapper::Action::None);
    EXPECT_EQ(m.handle(padDevice(SDL_CONTROLLERDEVICEREMOVED, 7)), EventMapper::Action::PadRemoved);
    EXPECT_EQ(m.padDevice(), 7);
    EXPECT_EQ(queued(m), "disconnected");
    EXPECT_EQ(m.padsOpen(), 0);
}

TEST(EventMapper, TheLeftStickPushedPastHalfWayIsAButtonWithSomePlay) {
    EventMapper m;
    m.padOpened(3);
    m.clear();
    struct Step {
        Uint8 axis;
        Sint16 value;
        const char* expect;
    } steps[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 5000, ""},                      // resting near the middle
        {SDL_CONTROLLER_AXIS_LEFTX, -20000, "down:stickleft"},
        {SDL_CONTROLLER_AXIS_LEFTX, -12000, ""},                     // eased off, still held
        {SDL_CONTROLLER_AXIS_LEFTX, 30000, "up:stickleft down:stickright"},  // flicked across
        {SDL_CONTROLLER_AXIS_LEFTX, 0, "up:stickright"},
        {SDL_CONTROLLER_AXIS_LEFTY, -32768, "down:stickup"},        // SDL's y grows downward
        {SDL_CONTROLLER_AXIS_RIGHTX, 32767, ""},                     // the right stick steers nothing
    };
    for (const Step& s : steps) {
        m.handle(padAxis(3, s.axis, s.value));
        EXPECT_EQ(queued(m), s.expect) << s.value;
        m.clear();
    }
    // Pulled out while pushed up: the stick is let go with it.
    m.handle(padDevice(SDL_CONTROLLERDEVICEREMOVED, 3));
    EXPECT_EQ(queued(m), "up:stickup disconnected");
}

}  // namespace
}  // namespace lh
