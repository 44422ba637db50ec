#include "engine/host/XErrors.h"

#include <atomic>

#include <X11/Xlib.h>

namespace engine {
namespace {

std::atomic<XID> watched = None;
std::atomic<bool> lost = false;
XErrorHandler beforeWatching = nullptr;

int noteOrPassOn(Display* display, XErrorEvent* error) {
    if (watched == None || error->resourceid != watched)
        return beforeWatching ? beforeWatching(display, error) : 0;
    lost = true;
    return 0;
}

} // namespace

void withXErrorsIgnored(const std::function<void()>& work) {
    const XErrorHandler previous = XSetErrorHandler([](Display* /*display*/, XErrorEvent* /*error*/) { return 0; });
    work();
    XSetErrorHandler(previous);
}

void noteLossOf(unsigned long window) {
    lost = false;
    watched = window;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    if (const XErrorHandler previous = XSetErrorHandler(noteOrPassOn); previous != noteOrPassOn)
        beforeWatching = previous;
}

void noteLossIfDestroyed(const SDL_SysWMmsg& message) {
    if (message.subsystem == SDL_SYSWM_X11 && message.msg.x11.event.type == DestroyNotify &&
        message.msg.x11.event.xdestroywindow.window == watched)
        lost = true;
}

bool windowLost() {
    return lost;
}

} // namespace engine
