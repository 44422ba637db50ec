#pragma once

#include <functional>

namespace engine {

// Does the work with X errors ignored, which Xlib's default handler answers by ending the process. GLX reports a
// refused context so, before SDL can say that there is none.
void withXErrorsIgnored(const std::function<void()>& work);

} // namespace engine
