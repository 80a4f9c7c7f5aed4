// Switches the game's window between its windowed place and covering its whole display (F11,
// --fullscreen). A window manager does it when there is one. On a bare X server (no window
// manager, as under a virtual display) SDL's request goes unanswered while SDL already takes the
// window for display-sized, which cropped the picture and left no way back; there the window
// is made borderless and as large as the display by hand, and put back where it was. No
// lifecycle calls: the frame loop calls toggle() and then reads the window's new size.
#pragma once

#include <SDL2/SDL.h>

#include <string>

namespace lh {

class WindowMode {
public:
    explicit WindowMode(SDL_Window* window) : m_window(window) {}

    // Switches to the other mode; false (with `message` set) when it could not.
    bool toggle(std::string& message) { return set(!m_fullscreen, message); }
    bool set(bool fullscreen, std::string& message);
    bool fullscreen() const { return m_fullscreen; }

    // A window manager runs on the window's display (always assumed off X11).
    static bool windowManagerPresent(SDL_Window* window);

private:
    SDL_Window* m_window;
    bool m_fullscreen = false;
    bool m_byHand = false;  // covering the display without a window manager
    SDL_Rect m_windowed{0, 0, 0, 0};
};

}  // namespace lh
