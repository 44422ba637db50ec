#include "engine/audio/SdlDevice.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <dlfcn.h>

namespace engine {
namespace {

void ignoreAlsaError(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
                     const char* /*format*/, ...) {}

// ALSA's library writes a paragraph to the standard error for each device it can't find, and a desktop without a
// sound card has several. Its handler is its own to set, and SDL loads the same library later.
void quietAlsa() {
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
    if (!alsa)
        alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa)
        return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&ignoreAlsaError);
    // Kept loaded, so that the handler stays set.
}

} // namespace

SdlDevice::SdlDevice(std::thread::id gameThread, std::shared_ptr<Mix> mix)
    : gameThread_(gameThread), mix_(std::move(mix)) {
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = bufferFrames;
    wanted.callback = &SdlDevice::mix;
    wanted.userdata = mix_.get();
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
        id_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (id_ != 0)
        SDL_PauseAudioDevice(id_, 0);
    else
        logError("Playing without sound: %s", SDL_GetError());
    forgetOtherThread();
}

SdlDevice::~SdlDevice() {
    if (id_ != 0)
        SDL_CloseAudioDevice(id_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    forgetOtherThread();
}

bool SdlDevice::hasFailed() {
    if (id_ != 0 && !failed_ && SDL_GetAudioDeviceStatus(id_) == SDL_AUDIO_STOPPED) {
        failed_ = true;
        logError("The sound device has gone: playing on without sound");
    }
    return failed_;
}

void SdlDevice::mix(void* data, Uint8* bytes, int length) {
    auto& mix = *static_cast<Mix*>(data);
    const std::span out(reinterpret_cast<std::int16_t*>(bytes), static_cast<std::size_t>(length) / 2);
    bool fromStart = false;
    bool loops = false;
    if (const std::shared_ptr<Music> music = mix.musicAhead(&fromStart, &loops))
        music->fillAhead(out.size(), fromStart, loops);
    // Heard once the buffer before it has been.
    constexpr auto buffered = std::chrono::microseconds(std::int64_t{bufferFrames} * 1000000 / sampleRate);
    mix.fill(out, Mix::Clock::now() + buffered);
}

// SDL keeps some memory for each thread that calls it, and frees it by itself only for its own threads. The game
// thread's holds its drawing context.
void SdlDevice::forgetOtherThread() const {
    if (std::this_thread::get_id() != gameThread_)
        SDL_TLSCleanup();
}

} // namespace engine
