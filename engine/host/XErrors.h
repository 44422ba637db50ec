#pragma once

#include <functional>

#include <SDL.h>
#include <SDL_syswm.h>

namespace engine {

// Does the work with X errors ignored, which Xlib's default handler answers by ending the process. GLX reports a
// refused context so, before SDL can say that there is none.
void withXErrorsIgnored(const std::function<void()>& work);

// From now on, an X error about `window` means that another client has destroyed it, and is noted; other errors go
// to the handler as before. Xlib's default one would end the process at the next drawing in the lost window.
void noteLossOf(unsigned long window);

// Notes the loss as soon as the X event that tells of it comes, which is before any drawing in the lost window.
void noteLossIfDestroyed(const SDL_SysWMmsg& message);

// Whether the window given to noteLossOf() is gone.
bool windowLost();

} // namespace engine
