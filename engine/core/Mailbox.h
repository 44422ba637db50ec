#pragma once

#include <functional>

namespace engine {

// Has `call` run on the game thread, in the order of posting, before its next frame. Any thread may post, also
// before there is an engine.
void postToGameThread(std::function<void()> call);

void runPostedCalls();

} // namespace engine
