#pragma once

#include "engine/Engine.h"

// Something that differs with the display language.
template <class Value>
struct Localised {
    Value english, spanish, russian, japanese;

    // Asks the device each time. Any language but the other three gets English.
    const Value& inDisplayLanguage() const {
        const std::string code = engine::host().language();
        return code == "es" ? spanish : code == "ru" ? russian : code == "ja" ? japanese : english;
    }
};
