#pragma once

#include "engine/core/String.h"

// A text as an object.
class QelString : public engine::String {
public:
    using String::String;

    // Formats like printf, to any length.
    [[gnu::format(printf, 1, 2)]] static QelString* stringWithFormat(const char* format, ...);

    // Unlike that of other factories, the result has one reference, which the caller must release.
    static QelString* string(const char* text);

    // Good until the string is changed or freed.
    const char* fetchstring() const { return text().c_str(); }
    void applystring(const char* text) { setText(text); }
};
