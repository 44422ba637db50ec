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
        // Not once for each sound: they all go without it.
        static std::once_flag said;
        if (!entry_)
            std::call_once(said, logUnreadable, path.value_or(CODECS_MODULE),
                           path ? dlerror() : "there is no such file");
    });
    if (!entry_)
        return false;
    // The libraries open it by name, and would wait for a pipe, or decode a huge file for minutes.
    const InputFile input(file, sizeLimit::sound);
    std::string failure = input.refusal();
    if (input.isOpen() && entry_(input.name().c_str(), file.extension() == ".mp3" ? "mp3" : "m4a", samples, &failure))
        return true;
    logUnreadable(file, failure.c_str());
    return false;
}

} // namespace engine
