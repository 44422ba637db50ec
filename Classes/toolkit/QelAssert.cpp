/*
 * Offers the message to the script hook, and logs it here only if there is no hook or the hook
 * returns false; the place is logged in both cases.
 */
#include "Classes/toolkit/QelAssert.h"

#include "engine/Engine.h"

void qelAssertFailed(const char* message, const char* sourcePath, const char* function, int line) {
    const auto& scriptHook = engine::Engine::current().scriptHook;
    if (!scriptHook || !scriptHook(message))
        engine::logError("Assert failed: %s", message);
    engine::logTagged(engine::Severity::error, "engine assert", "%s function:%s line:%d", sourcePath, function, line);
}
