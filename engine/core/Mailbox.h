#pragma once

#include <functional>
#include <string>

namespace engine {

// Has `call` run on the game thread before its next frame. Any thread may post, also before there is an engine.
// A call replaces the one of the same key that still waits, and runs in the place of the latest: so the calls that run
// are the last of each key, in the order in which they were posted, and however often other threads post, no more
// than one call of each key waits.
void postToGameThread(std::string key, std::function<void()> call);

void runPostedCalls();

// Whether a call waits to run. For the game thread, which may sleep while none does.
bool postedCallsWait();

// Has `wake` called once after a post, whenever none is pending: for the game thread to end a sleep. It must be safe
// from any thread; null for none. Once this returns, the waker before is neither under way nor called again, so what
// it uses may go.
void setGameThreadWaker(void (*wake)());

} // namespace engine
