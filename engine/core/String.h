#pragma once

#include "engine/core/Object.h"

#include <string>

namespace engine {

// A text that an Array can hold.
class String : public Object {
public:
    explicit String(std::string text) : text_(std::move(text)) {}

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }

private:
    std::string text_;
};

} // namespace engine
