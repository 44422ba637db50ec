/*
 * Makes pictures from image files or from the engine's sprite frames. The overloads with a parent
 * build on the one that takes only a file, and pass its result, null included, to addedTo. A
 * lookup by frame name ends in the same factory as a frame given directly.
 */
#include "Classes/toolkit/QelImage.h"

#include "Classes/toolkit/QelAssert.h"
#include "engine/Engine.h"

#include <array>
#include <cstdio>

QelImage* QelImage::imageAdd(engine::Node* parent, const char* file, float x, float y) {
    return addedTo(parent, imageAdd(file), {x, y});
}

QelImage* QelImage::imageAdd(engine::Node* parent, const char* file) {
    return addedTo(parent, imageAdd(file));
}

QelImage* QelImage::imageAdd(const char* file) {
    engine::Texture* texture = engine::textures().get(file);
    return texture ? engine::make<QelImage>(texture) : nullptr;
}

QelImage* QelImage::imageAddWithSpriteFrame(const engine::SpriteFrame* frame) {
    if (!frame)
        return nullptr;
    // Starts without a texture; show then supplies the picture from the frame.
    auto* image = engine::make<QelImage>();
    image->show(*frame);
    return image;
}

QelImage* QelImage::imageAddWithSpriteFrameName(const char* frameName) {
    const auto& frames = engine::Engine::current().spriteFrames;
    if (const auto entry = frames.find(frameName); entry != frames.end())
        return imageAddWithSpriteFrame(entry->second.get());
    // A long name is cut and still ends in a null character: the prefix takes 25 characters, which
    // leaves 230 for the name.
    std::array<char, 256> message{};
    std::snprintf(message.data(), message.size(), "Invalid spriteFrameName: %s", frameName);
    // Path and line are fixed text that readers of the log know. Don't adapt them when this code
    // moves.
    qelAssertFailed(message.data(), "jni/../../Classes/QelImage", "imageAddWithSpriteFrameName", 49);
    return nullptr;
}

void QelImage::imageChange(const char* file) {
    if (engine::Texture* texture = engine::textures().get(file))
        setTexture(texture);
}
