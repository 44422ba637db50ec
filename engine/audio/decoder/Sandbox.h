#pragma once

namespace engine::decoderSandbox {

// From here on the process may only read and write the descriptors that it has and is given, and close them, seek in
// them, map and free memory, and end. Anything else, such as to open a file, make a socket, start a process or a
// thread, or signal one, ends it at once, as SIGSYS does. False, with errno set, if the kernel refused the filter; then
// nothing has changed.
bool confine();

} // namespace engine::decoderSandbox
