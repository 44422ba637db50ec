#pragma once

// The toolkit's assertion: reports a check that failed, and returns so that the code goes on as if it had held.
// Those who read the device's log know these reports by path and line, so both are given and never derived.
void qelAssertFailed(const char* message, const char* sourcePath, const char* function, int line);
