#include "engine/render/TextureCache.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

std::unique_ptr<TextureCache::Decoded> TextureCache::decode(const Path& file) {
    auto decoded = std::make_unique<Decoded>();
    decoded->image = loadPng(file);
    decoded->coverage = Coverage::of(decoded->image);
    return decoded;
}

Texture* TextureCache::get(const std::string& name) {
    const auto [entry, isNew] = textures_.try_emplace(name);
    if (isNew) {
        const Path file = folder_ / name;
        const auto preloaded = preloading_.extract(name);
        std::unique_ptr<Decoded>* given = preloaded ? preloaded.mapped().get() : nullptr;
        const std::unique_ptr<Decoded> decoded = given ? std::move(*given) : preloaded ? nullptr : decode(file);
        if (decoded && !decoded->image.empty()) {
            entry->second =
                new Texture(std::move(decoded->image), std::move(decoded->coverage), [file] { return loadPng(file); });
            renderer_.upload(*entry->second);
        }
    }
    return entry->second.get();
}

void TextureCache::preload(const std::string& name) {
    if (!textures_.contains(name) && !preloading_.contains(name) &&
        std::find(queued_.begin(), queued_.end(), name) == queued_.end())
        queued_.push_back(name);
    decodeAhead();
}

// A decoded picture waits in memory until its upload, of which there is one in a frame, so only a few are decoded
// ahead of their turn.
void TextureCache::decodeAhead() {
    constexpr std::size_t ahead = 3;
    while (preloading_.size() < ahead && !queued_.empty()) {
        const std::string name = std::move(queued_.front());
        queued_.pop_front();
        if (!textures_.contains(name))
            preloading_.emplace(name, loader_.ahead([file = folder_ / name] { return decode(file); }));
    }
}

void TextureCache::uploadOnePreloaded() {
    for (const auto& [name, decoded] : preloading_) {
        if (decoded.ready()) {
            get(std::string(name)); // a copy, as the entry goes
            break;
        }
    }
    decodeAhead();
}

void TextureCache::remove(const std::string& name) {
    textures_.erase(name);
    preloading_.erase(name);
    std::erase(queued_, name);
}

void TextureCache::removeUnused() {
    std::erase_if(textures_, [](const auto& entry) { return !entry.second || entry.second->references() == 1; });
    preloading_.clear();
    queued_.clear();
}

void TextureCache::removeAll() {
    textures_.clear();
    preloading_.clear();
    queued_.clear();
}

void TextureCache::logContents() const {
    float total = 0;
    for (const auto& [name, texture] : textures_) {
        if (!texture)
            continue;
        const Size size = texture->size();
        const float kibibytes = size.width * size.height * sizeof(Color) / 1024;
        logDebug("Texture %s: %.0f x %.0f, %.0f KiB", name.c_str(), size.width, size.height, kibibytes);
        total += kibibytes;
    }
    logDebug("Textures in all: %.0f KiB", total);
}

} // namespace engine
