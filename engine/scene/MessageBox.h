#pragma once

#include <string>

namespace engine {

// Shows a message on a card that slides in at the top of the canvas, above whatever scene runs, until it is tapped or
// some seconds have passed. The game goes on meanwhile. Messages wait for their turn, and one that is already waiting
// is not queued again.
void showMessageBox(const std::string& text, const std::string& title);

} // namespace engine
