// Apart from the game's code, as the X headers take names that it uses.

#include "WindowManager.h"

#include <SDL_syswm.h>

#include <optional>

namespace {

std::optional<SDL_SysWMinfo> x11Info(SDL_Window* window) {
    SDL_SysWMinfo info{};
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    return info;
}

} // namespace

bool askToMinimise(SDL_Window* window) {
    const auto info = x11Info(window);
    if (!info)
        return false;
    Display* display = info->info.x11.display;
    const bool asked = XIconifyWindow(display, info->info.x11.window, DefaultScreen(display)) != 0;
    XFlush(display);
    return asked;
}

// With the message of the window-manager hints that a pager sends.
bool askToActivate(SDL_Window* window) {
    const auto info = x11Info(window);
    if (!info)
        return false;
    Display* display = info->info.x11.display;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = info->info.x11.window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // from a pager
    event.xclient.data.l[1] = CurrentTime;
    const bool asked = XSendEvent(display, DefaultRootWindow(display), False,
                                  SubstructureRedirectMask | SubstructureNotifyMask, &event) != 0;
    XFlush(display);
    return asked;
}
