#pragma once

namespace engine::decoderSandbox {

// From here on the process may only read and write the descriptors that it has and is given, and close them, seek in
// them, map and free memory, abort, and end. Anything else, such as to open a file, make a socket, start a process or a
// thread, or signal another, ends it at once, as SIGSYS does. Its address space and its data may grow by what a read
// of the largest clip needs, with room (128 MiB in all), and no more: past that, memory is refused. False, with errno
// set, if the kernel refused the bounds or the filter; then the filter is not on.
bool confine();

} // namespace engine::decoderSandbox
