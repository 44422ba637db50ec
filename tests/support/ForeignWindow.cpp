/*
 * Reaches X11 windows directly, beneath SDL. One part opens its own connection and destroys
 * another process's window, found by its process id; the rest asks SDL for the X display and
 * window behind the current GL window. Reading that window's picture depends on the Composite
 * redirection having been set up first, since only a redirected window has a pixmap to name.
 */
#include "tests/support/ForeignWindow.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

namespace {

bool isOf(Display* display, Window window, pid_t process) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* value = nullptr;
    // Xlib hands over 32-bit property items as unsigned longs, even where a long has 64 bits,
    // hence the cast. The item count is tested before the value is read, as a window without the
    // property yields no item.
    const bool named = XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False,
                                          XA_CARDINAL, &type, &format, &items, &after, &value) == Success &&
                       items == 1 && *reinterpret_cast<unsigned long*>(value) == static_cast<unsigned long>(process);
    XFree(value);
    return named;
}

} // namespace

bool destroyWindowOf(pid_t process) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    bool found = false;
    // Looks at direct children of the root and stops at the first match. If the query fails, count
    // is still 0 and the loop does nothing.
    for (unsigned i = 0; i < count && !found; ++i)
        if ((found = isOf(display, children[i], process)))
            XDestroyWindow(display, children[i]);
    XFree(children);
    // Closing the connection also sends the destroy request, which Xlib may still hold in its
    // buffer.
    XCloseDisplay(display);
    return found;
}

// The window is given a picture of its own first, which other windows over it can't spoil.
engine::Image pictureOnWindow(engine::Size size) {
    SDL_SysWMinfo system{};
    // SDL reads the version to learn which layout of the struct the caller was built with, so it
    // must be filled in before the call.
    SDL_VERSION(&system.version);
    if (!SDL_GetWindowWMInfo(SDL_GL_GetCurrentWindow(), &system) || system.subsystem != SDL_SYSWM_X11)
        return {};
    Display* display = system.info.x11.display;
    // Named afresh for each picture, because the server gives a redirected window a new pixmap
    // when it is resized or mapped again.
    const Pixmap own = XCompositeNameWindowPixmap(display, system.info.x11.window);
    const auto width = static_cast<unsigned>(size.width);
    const auto height = static_cast<unsigned>(size.height);
    XImage* shown = XGetImage(display, own, 0, 0, width, height, AllPlanes, ZPixmap);
    // This drops the name alone; the XImage is already a copy in this process.
    XFreePixmap(display, own);
    if (!shown)
        return {};
    engine::Image image(static_cast<int>(width), static_cast<int>(height));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // X counts rows from the top and the result from the bottom: at a height of 512, y = 0
            // reads row 511. A pixel of 0x336699 splits into red 0x33, green 0x66 and blue 0x99.
            const unsigned long pixel = XGetPixel(shown, x, image.height - 1 - y);
            image.at(x, y) = {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                              static_cast<std::uint8_t>(pixel)};
        }
    XDestroyImage(shown);
    return image;
}

bool keepPictureOfWindow() {
    SDL_SysWMinfo system{};
    SDL_VERSION(&system.version);
    if (!SDL_GetWindowWMInfo(SDL_GL_GetCurrentWindow(), &system) || system.subsystem != SDL_SYSWM_X11)
        return false;
    int event = 0;
    int error = 0;
    if (!XCompositeQueryExtension(system.info.x11.display, &event, &error))
        return false;
    // Automatic redirection has the server go on showing the window on the screen while it draws
    // it into the separate pixmap. The sync makes sure that this is in force before the caller
    // draws or reads.
    XCompositeRedirectWindow(system.info.x11.display, system.info.x11.window, CompositeRedirectAutomatic);
    XSync(system.info.x11.display, False);
    return true;
}

unsigned long currentXWindow() {
    SDL_SysWMinfo system{};
    SDL_VERSION(&system.version);
    if (!SDL_GetWindowWMInfo(SDL_GL_GetCurrentWindow(), &system) || system.subsystem != SDL_SYSWM_X11)
        return 0;
    return system.info.x11.window;
}
