// Feeds libFuzzer's input to both of our own readers, and plays what the particle reader accepts.

#include "engine/host/FileSettings.h"
#include "tests/support/Recorders.h"
#include "tests/support/Scratch.h"

#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const char* data, std::size_t size) {
    const std::string_view text(data, size);
    engine::FileSettings::parse(text);
    if (!engine::parseEmitters(text))
        return 0;

    // Both statics are set up on the first accepted input and kept for the process, so the
    // pictures are copied once while input.plist is overwritten each time.
    static const Scratch scratch;
    [[maybe_unused]] static const bool hasPictures = (std::filesystem::copy(assetsFolder, scratch.path()), true);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // particle system reads it.
    std::ofstream(scratch.path() / "input.plist") << text;

    const LogRecorder log;
    RecordingHost host;
    BlindRenderer renderer;
    engine::Audio audio;
    engine::Loader loader;
    engine::Engine engine(host, renderer, audio, loader, scratch.path());
    auto* particles = engine::make<engine::ParticleSystem>("input.plist");
    engine::Painter painter;
    // The steps add up, so drawing happens at about 0, 0.3, 2.3 and 100002.3.
    for (const float elapsed : {0.f, 0.3f, 2.f, 1e5f}) {
        particles->update(elapsed);
        painter.begin({768, 1024});
        particles->draw(painter);
    }
    return 0;
}
