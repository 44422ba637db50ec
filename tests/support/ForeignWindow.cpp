#include "tests/support/ForeignWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

bool isOf(Display* display, Window window, pid_t process) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* value = nullptr;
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
    for (unsigned i = 0; i < count && !found; ++i)
        if ((found = isOf(display, children[i], process)))
            XDestroyWindow(display, children[i]);
    XFree(children);
    XCloseDisplay(display);
    return found;
}
