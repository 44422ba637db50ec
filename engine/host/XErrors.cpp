#include "engine/host/XErrors.h"

#include <X11/Xlib.h>

namespace engine {

void withXErrorsIgnored(const std::function<void()>& work) {
    const XErrorHandler previous = XSetErrorHandler([](Display* /*display*/, XErrorEvent* /*error*/) { return 0; });
    work();
    XSetErrorHandler(previous);
}

} // namespace engine
