#pragma once

#include "engine/render/Fonts.h"
#include "engine/scene/Sprite.h"

namespace engine {

// A text as a picture: white until it is tinted.
class Label final : public Sprite {
public:
    Label(std::string utf8, const TextStyle& style);

    const std::string& text() const { return text_; }

private:
    std::string text_;
};

} // namespace engine
