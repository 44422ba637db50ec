#pragma once

#include <cstddef>
#include <string>

namespace engine {

inline constexpr std::size_t mostMessagesWaiting = 4;

// Shows a message on a card that slides in at the top of the canvas, above whatever scene runs, until it is tapped or
// some seconds have passed. The game goes on meanwhile. Messages wait for their turn in the order in which they came.
// One that repeats the message before it is not queued again; and of those that wait, the latest few do: the oldest
// makes room, with one line for each run of messages that come faster than they can be read.
void showMessageBox(const std::string& text, const std::string& title);

} // namespace engine
