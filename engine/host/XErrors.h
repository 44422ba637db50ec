#pragma once

#include <functional>
#include <optional>

#include <SDL.h>
#include <SDL_syswm.h>

#include <X11/Xlib.h>

namespace engine {

// The window's X display and window; none if it is not an X window.
std::optional<SDL_SysWMinfo> xWindowOf(SDL_Window* window);

// From now on, for the rest of the process, no X error ends it, as Xlib's default handler would: each kind of error
// gets one line, the first time it comes, and the failed request is skipped.
void watchXErrors();

// Does the work with X errors ignored, and without a line. GLX reports a refused context so, before SDL can say that
// there is none.
void withXErrorsIgnored(const std::function<void()>& work);

// From now on, an X error that says that `window` is gone means that another client has destroyed it, and is noted
// without a line.
void noteLossOf(Display* display, unsigned long window);

// Notes the loss as soon as the X event that tells of it comes, which is before any drawing in the lost window.
void noteLossIfDestroyed(const SDL_SysWMmsg& message);

// Whether the window given to noteLossOf() is gone.
bool windowLost();

} // namespace engine
