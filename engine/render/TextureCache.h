#pragma once

#include "engine/core/Loader.h"
#include "engine/render/Renderer.h"

#include <deque>
#include <map>
#include <set>

namespace engine {

// The pictures of the assets folder by file name. Whatever is removed here lives on while a node uses it.
class TextureCache {
public:
    struct Decoded {
        Image image;
        Coverage coverage;
    };
    // On any thread. The image is empty if the file can't be read, which is logged.
    static std::unique_ptr<Decoded> decode(const Path& file);

    TextureCache(Path folder, Loader& loader, Renderer& renderer)
        : folder_(std::move(folder)), loader_(loader), renderer_(renderer) {}

    // Null if the file can't be read, which is logged once for each name, not at every call, and again only after the
    // name has been removed from the cache. Null also if a quit cut short the wait for it.
    Texture* get(const std::string& name);

    // Takes a picture that was decoded elsewhere, ahead of the first get(), and uploads it now. If it could not be
    // read, get() gives null for it without another try.
    void adopt(const std::string& name, std::unique_ptr<Decoded> decoded);

    // Has the picture decoded in the background, a few ahead of their uploads. With a call of uploadPreloaded() in
    // every frame, which uploads what has been decoded up to a canvas of pixels, get() is soon instant.
    void preload(const std::string& name);
    void uploadPreloaded();
    bool preloading() const { return !preloading_.empty() || !queued_.empty(); }

    // Lets go of every picture but these, and has those that it lacks preloaded in this order. A picture that a node
    // still uses lives on while it does. A name that could not be read stays known as such, and is not logged again.
    void keepOnly(const std::vector<std::string>& names);

    void remove(const std::string& name);
    void removeUnused();
    void removeAll();

    // The pictures that it holds or is getting.
    std::set<std::string> names() const;

    void logContents() const;

private:
    void decodeAhead();
    void make(Ref<Texture>& entry, const Path& file, std::unique_ptr<Decoded> decoded);

    Path folder_;
    Loader& loader_;
    Renderer& renderer_;
    std::map<std::string, Ref<Texture>> textures_;
    std::map<std::string, Loader::Result<std::unique_ptr<Decoded>>> preloading_; // decoding, or decoded
    std::deque<std::string> queued_;                                             // not yet begun
    std::size_t decodesAwaited_ = 0;

    friend std::size_t decodesAwaited(const TextureCache& cache); // for the tests, in RenderProbe.h
};

} // namespace engine
