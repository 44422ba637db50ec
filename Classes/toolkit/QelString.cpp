/*
 * Makes text objects in two ways that differ in ownership: string() retains its result for the
 * caller, while stringWithFormat() returns what engine::make gives.
 */
#include "Classes/toolkit/QelString.h"

#include "engine/core/Log.h"

QelString* QelString::stringWithFormat(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::string text = engine::formatText(format, arguments);
    va_end(arguments);
    return engine::make<QelString>(std::move(text));
}

QelString* QelString::string(const char* text) {
    auto* result = new QelString(text);
    result->retain(); // the caller's
    return result;
}
