#pragma once

#include "engine/core/Files.h"
#include "engine/host/Settings.h"

namespace engine {

// A static method of the app's Java part, in JNI's notation. It takes nothing or one string.
struct JavaMethod {
    const char* owner;
    const char* name;
    const char* signature;
};

// What the engine asks of the device and of the app around it. All of it is called on the game thread.
class Host {
public:
    virtual ~Host() = default;

    // Drops the method's result. False if there is no such method.
    virtual bool call(const JavaMethod& method, const char* argument) = 0;

    // The two-letter ISO 639-1 code.
    virtual std::string language() = 0;

    // Nothing if the game has nowhere to save.
    virtual std::optional<Path> writableDirectory() = 0;
    virtual Settings& settings() = 0;
};

} // namespace engine
