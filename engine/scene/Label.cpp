/*
 * Shows its text as a texture whose source, holding copies, can render it again.
 */
#include "engine/scene/Label.h"

#include "engine/Engine.h"

namespace engine {

Label::Label(std::string utf8, const TextStyle& style) : text_(std::move(utf8)) {
    show(make<Texture>([text = text_, style] { return Engine::current().fonts.render(text, style); }));
}

} // namespace engine
