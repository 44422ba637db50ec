#pragma once

#include <functional>
#include <optional>
#include <thread>

namespace engine {

// A thread that runs `work`; or nothing where the system has no thread to give, and the asker then does the work
// itself. The first such refusal says so in one line, and so does the first after a thread was had again.
std::optional<std::thread> newThread(std::function<void()> work);

} // namespace engine
