/*
 * Keeps textures by file name and decodes pictures ahead of need. A name moves from the queue to
 * background decoding and then, through get(), to an uploaded texture; get() can also go straight
 * to the file. An entry with a null texture marks a name that gave no picture, so lookups don't
 * repeat the attempt until the entry goes.
 */
#include "engine/render/TextureCache.h"

#include "engine/core/Log.h"
#include "engine/render/RenderProbe.h"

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
        if (!preloaded || !preloaded.mapped().ready())
            ++decodesAwaited_;
        std::unique_ptr<Decoded>* given = preloaded ? preloaded.mapped().get() : nullptr;
        // A preload that yields nothing is not decoded again here: make() then leaves the entry
        // null. Only a name without a preload is decoded on the spot.
        make(entry->second, file, given ? std::move(*given) : preloaded ? nullptr : decode(file));
    }
    return entry->second.get();
}

void TextureCache::adopt(const std::string& name, std::unique_ptr<Decoded> decoded) {
    // Also drops a preload of the name, which would otherwise keep its place among the few decoded
    // ahead, as get() takes one out only for a new name.
    remove(name);
    make(textures_[name], folder_ / name, std::move(decoded));
}

void TextureCache::make(Ref<Texture>& entry, const Path& file, std::unique_ptr<Decoded> decoded) {
    if (!decoded || decoded->image.empty())
        return;
    // The source holds its own copy of the path, so it doesn't depend on the cache or the entry.
    entry = new Texture(std::move(decoded->image), std::move(decoded->coverage), [file] { return loadPng(file); });
    renderer_.upload(*entry);
}

void TextureCache::preload(const std::string& name) {
    // A null entry counts as known too, so an unreadable picture is not tried again.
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
        // get() may have made the texture while the name was still queued, as it leaves the queue
        // alone.
        if (!textures_.contains(name))
            preloading_.emplace(name, loader_.ahead([file = folder_ / name] { return decode(file); }));
    }
}

// No more in a frame than one picture that fills the canvas, or many small ones.
void TextureCache::uploadPreloaded() {
    constexpr std::size_t pixelsInAFrame = std::size_t{768} * 1024;
    std::size_t uploaded = 0;
    // get() takes the entry out of the map, so the iterator steps on beforehand; entries that
    // decodeAhead() adds leave it valid.
    for (auto entry = preloading_.begin(); entry != preloading_.end();) {
        if (!entry->second.ready()) {
            ++entry;
            continue;
        }
        const std::unique_ptr<Decoded>* decoded = entry->second.get();
        const std::size_t pixels = decoded && *decoded ? (*decoded)->image.pixels.size() : 0;
        // The first picture goes up whatever its size, or one above 786432 pixels would wait for
        // ever. After one of 500000, another of 300000 waits for a later call.
        if (uploaded > 0 && uploaded + pixels > pixelsInAFrame)
            break;
        uploaded += pixels;
        get(std::string((entry++)->first)); // a copy, as the entry goes
        decodeAhead();
    }
    decodeAhead();
}

void TextureCache::keepOnly(const std::vector<std::string>& names) {
    const std::set<std::string_view> kept(names.begin(), names.end());
    const auto unwanted = [&kept](const auto& entry) { return !kept.contains(entry.first); };
    // Null entries stay, as they record that a name failed.
    std::erase_if(textures_, [&unwanted](const auto& entry) { return entry.second && unwanted(entry); });
    std::erase_if(preloading_, unwanted);
    queued_.clear();
    for (const std::string& name : names)
        preload(name);
}

void TextureCache::remove(const std::string& name) {
    textures_.erase(name);
    preloading_.erase(name);
    std::erase(queued_, name);
}

void TextureCache::removeUnused() {
    // A count of one is the cache's own reference. Null entries go too, so their names can be
    // tried again.
    std::erase_if(textures_, [](const auto& entry) { return !entry.second || entry.second->references() == 1; });
    preloading_.clear();
    queued_.clear();
}

void TextureCache::removeAll() {
    textures_.clear();
    preloading_.clear();
    queued_.clear();
}

std::set<std::string> TextureCache::names() const {
    std::set<std::string> names(queued_.begin(), queued_.end());
    for (const auto& [name, texture] : textures_)
        if (texture)
            names.insert(name);
    for (const auto& entry : preloading_)
        names.insert(entry.first);
    return names;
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

std::size_t decodesAwaited(const TextureCache& cache) {
    return cache.decodesAwaited_;
}

} // namespace engine
