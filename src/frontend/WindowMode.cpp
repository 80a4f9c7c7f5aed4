/*
 * Takes the window to full display size and back by one of two routes, and undoes the route it
 * took. windowManagerPresent() picks the route on the way in, and m_byHand remembers it for the
 * way out. The mode flags change only after the calls whose failure is checked have succeeded, so
 * after a false return fullscreen() still gives the old mode.
 */
#include "frontend/WindowMode.h"

#include <SDL2/SDL_syswm.h>

#if defined(LH_HAS_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace lh {

bool WindowMode::windowManagerPresent(SDL_Window* window) {
#if defined(LH_HAS_X11) && defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // SDL needs the version filled in above before it gives out the handles. Without X11 handles
    // the answer is true, which sends set() to SDL's own fullscreen.
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    // A window manager that takes windows fullscreen on request names its check window on the
    // root window; an X server with none running has no such property.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool read = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                         &type, &format, &count, &after, &data) == Success;
    // A property of another type still reads as Success but with no items, hence the count test.
    const bool found = read && data && count == 1;
    if (data) XFree(data);
    return found;
#else
    (void)window;
    return true;
#endif
}

bool WindowMode::set(bool fullscreen, std::string& message) {
    if (fullscreen == m_fullscreen) return true;
    if (!fullscreen) {
        // SDL was not asked for fullscreen on this route, so the border, size and place are put
        // back directly.
        if (m_byHand) {
            SDL_SetWindowBordered(m_window, SDL_TRUE);
            SDL_SetWindowSize(m_window, m_windowed.w, m_windowed.h);
            SDL_SetWindowPosition(m_window, m_windowed.x, m_windowed.y);
        } else if (SDL_SetWindowFullscreen(m_window, 0) != 0) {
            message = std::string("lanehound: cannot leave fullscreen: ") + SDL_GetError();
            return false;
        }
        m_byHand = false;
        m_fullscreen = false;
        return true;
    }
    if (windowManagerPresent(m_window)) {
        if (SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            message = std::string("lanehound: fullscreen is not available: ") + SDL_GetError();
            return false;
        }
        m_fullscreen = true;
        return true;
    }
    SDL_Rect bounds{0, 0, 0, 0};
    const int display = SDL_GetWindowDisplayIndex(m_window);
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) {
        message = std::string("lanehound: fullscreen is not available (no display size): ") + SDL_GetError();
        return false;
    }
    // Saved before the window is altered, since leaving reads these back; the early return at the
    // top keeps a repeated request from saving the display-sized window.
    SDL_GetWindowPosition(m_window, &m_windowed.x, &m_windowed.y);
    SDL_GetWindowSize(m_window, &m_windowed.w, &m_windowed.h);
    SDL_SetWindowBordered(m_window, SDL_FALSE);
    SDL_SetWindowPosition(m_window, bounds.x, bounds.y);
    SDL_SetWindowSize(m_window, bounds.w, bounds.h);
    m_byHand = true;
    m_fullscreen = true;
    return true;
}

}  // namespace lh
