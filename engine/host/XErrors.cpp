/*
 * Xlib hands each error to one handler for the whole process, which either marks the watched
 * window as lost or logs the error once per kind. The loss can also come as a DestroyNotify event;
 * both ways set the one flag that windowLost() reads. Nothing counts as a loss until noteLossOf()
 * has named a window.
 */
#include "engine/host/XErrors.h"

#include "engine/core/Log.h"

#include <array>
#include <atomic>
#include <mutex>
#include <set>
#include <tuple>

namespace engine {
namespace {

// GLX's own error for a drawable that is no more, counted from the extension's first error.
constexpr int glxBadDrawable = 2;

std::atomic<XID> watched = None;
std::atomic<int> glxFirstError = -1;
std::atomic<bool> lost = false;

bool saysWatchedIsGone(const XErrorEvent& error) {
    // If GLX's errors start at 150, say, its code here is 152; at -1 there is no GLX, and only the
    // core codes count.
    const int glx = glxFirstError;
    return watched != None && error.resourceid == watched &&
           (error.error_code == BadWindow || error.error_code == BadDrawable ||
            (glx >= 0 && error.error_code == glx + glxBadDrawable));
}

int noteOrSay(Display* display, XErrorEvent* error) {
    if (saysWatchedIsGone(*error)) {
        lost = true;
        return 0;
    }
    static std::mutex mutex;
    static std::set<std::tuple<int, int, int>> said;
    const std::scoped_lock lock(mutex);
    if (!said.emplace(error->error_code, error->request_code, error->minor_code).second)
        return 0;
    std::array<char, 160> text{};
    XGetErrorText(display, error->error_code, text.data(), static_cast<int>(text.size()));
    logError("The display refused the game a request (%d.%d): %s; playing on", error->request_code, error->minor_code,
             text.data());
    return 0;
}

} // namespace

void watchXErrors() {
    XSetErrorHandler(noteOrSay);
}

void withXErrorsIgnored(const std::function<void()>& work) {
    // The handler is global, so errors from other threads are dropped too while the work runs.
    const XErrorHandler previous = XSetErrorHandler([](Display* /*display*/, XErrorEvent* /*error*/) { return 0; });
    work();
    XSetErrorHandler(previous);
}

void noteLossOf(Display* display, unsigned long window) {
    int opcode = 0;
    int firstEvent = 0;
    int firstError = 0;
    glxFirstError = XQueryExtension(display, "GLX", &opcode, &firstEvent, &firstError) ? firstError : -1;
    lost = false;
    watched = window;
    // SDL leaves these events off by default, and noteLossIfDestroyed() needs their messages.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void noteLossIfDestroyed(const SDL_SysWMmsg& message) {
    if (message.subsystem == SDL_SYSWM_X11 && message.msg.x11.event.type == DestroyNotify &&
        message.msg.x11.event.xdestroywindow.window == watched)
        lost = true;
}

bool windowLost() {
    return lost;
}

std::optional<SDL_SysWMinfo> xWindowOf(SDL_Window* window) {
    SDL_SysWMinfo system{};
    // SDL fills the struct in by the version the caller states, so this comes first.
    SDL_VERSION(&system.version);
    if (!SDL_GetWindowWMInfo(window, &system) || system.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    return system;
}

} // namespace engine
