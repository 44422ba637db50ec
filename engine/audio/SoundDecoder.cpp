#include "engine/audio/SoundDecoder.h"

#include "engine/host/Desktop.h"

namespace engine {

Samples SoundDecoder::decode(const Path& file) {
    Samples samples;
    if (!read(file, &samples))
        return {};
    samples.shrink_to_fit();
    return samples;
}

bool SoundDecoder::read(const Path& file, Samples* samples) {
    std::call_once(loading_, [this] {
        const std::optional<Path> path = desktop::findOwn(CODECS_MODULE, CODECS_INSTALL_FOLDER);
        module_.reset(path ? dlopen(path->c_str(), RTLD_LAZY | RTLD_LOCAL) : nullptr);
        if (module_)
            entry_ = reinterpret_cast<Entry*>(dlsym(module_.get(), "readSound"));
    });
    std::string failure = CODECS_MODULE " is missing or can't be loaded";
    if (entry_ && entry_(file.c_str(), samples, &failure))
        return true;
    logUnreadable(file, failure.c_str());
    return false;
}

} // namespace engine
