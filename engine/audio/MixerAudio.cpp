#include "engine/audio/MixerAudio.h"

#include "engine/audio/SoundDecoder.h"
#include "engine/core/Log.h"
#include "engine/core/Owned.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace engine {
namespace {

// 46 ms at a time: a tap's sound starts within about three frames, and the mixer wakes half as often as it would for
// 23 ms, which on a board that stands still is much of what the game does.
constexpr int bufferFrames = 2048;
constexpr int channelCount = 16;

// The system's sound libraries complain at length on stderr about every device that is not there.
class StderrMute {
public:
    StderrMute() {
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        dup2(null, STDERR_FILENO);
        close(null);
    }
    StderrMute(const StderrMute&) = delete;
    StderrMute& operator=(const StderrMute&) = delete;
    ~StderrMute() {
        dup2(original_, STDERR_FILENO);
        close(original_);
    }

private:
    int original_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
};

// Opened and closed on the game thread, or on the loader's.
class Device {
public:
    explicit Device(std::thread::id gameThread) : gameThread_(gameThread) {
        {
            const StderrMute mute;
            open_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
                    Mix_OpenAudioDevice(sampleRate, AUDIO_S16SYS, 2, bufferFrames, nullptr, 0) == 0;
        }
        if (open_)
            Mix_AllocateChannels(channelCount);
        else
            logDebug("Playing without sound: %s", SDL_GetError());
        forgetOtherThread();
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    ~Device() {
        if (open_)
            Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        forgetOtherThread();
    }

    bool isOpen() const { return open_; }

private:
    // SDL keeps some memory for each thread that calls it, and frees it by itself only for its own threads. The game
    // thread's holds its drawing context.
    void forgetOtherThread() const {
        if (std::this_thread::get_id() != gameThread_)
            SDL_TLSCleanup();
    }

    std::thread::id gameThread_;
    bool open_ = false;
};

// Freeing the chunk also stops it wherever it plays.
struct Effect {
    Loader::Result<Samples> samples;
    Owned<Mix_Chunk, Mix_FreeChunk> chunk;
};

// Opening the device can take a tenth of a second, which the first picture need not wait for, so the loader does it
// first. Until then there is nothing to hear; whatever acts on the mixer waits for it, so that nothing is lost.
class MixerAudio final : public Audio {
public:
    MixerAudio(Path assets, Loader& loader)
        : device_(loader.ahead([game = std::this_thread::get_id()] { return std::make_unique<Device>(game); })),
          assets_(std::move(assets)), loader_(loader) {}
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;
    // The game is ending, and does not wait for a sound to be decoded.
    ~MixerAudio() override {
        if (const std::shared_ptr<SoundDecoder> decoder = decoder_.lock())
            decoder->stop();
    }

    // Music is streamed, so all there is to do ahead is to see that the mixer will not stumble over it.
    void preloadMusic(const std::string& name) override {
        if (!musicIsWhole_.contains(name))
            musicIsWhole_[name] = ahead(&SoundDecoder::isWhole, name);
    }

    void playMusic(const std::string& name, bool loop) override {
        if (!opened())
            return;
        preloadMusic(name);
        stopMusic(true);
        if (const bool* isWhole = musicIsWhole_[name].get(); !isWhole || !*isWhole)
            return;
        music_.reset(loadMusic(assets_ / name));
        musicLoops_ = loop;
        rewindMusic();
    }

    void stopMusic(bool releaseData) override {
        if (!opened())
            return;
        Mix_HaltMusic();
        if (releaseData)
            music_.reset();
    }

    void setMusicPaused(bool paused) override {
        if (opened())
            paused ? Mix_PauseMusic() : Mix_ResumeMusic();
    }

    void rewindMusic() override {
        if (music_)
            Mix_PlayMusic(music_.get(), musicLoops_ ? -1 : 1);
    }

    bool musicLoaded() const override { return music_ != nullptr; }
    bool musicPlaying() const override { return opened() && Mix_PlayingMusic() && !Mix_PausedMusic(); }

    void preloadEffect(const std::string& name) override {
        if (Effect& effect = effects_[name]; !effect.samples.valid())
            effect.samples = ahead(&SoundDecoder::decode, name);
    }

    void unloadEffect(const std::string& name) override { effects_.erase(name); }

    EffectId playEffect(const std::string& name, bool loop) override {
        Mix_Chunk* chunk = opened() ? chunkOf(name) : nullptr;
        const int channel = chunk ? Mix_PlayChannel(-1, chunk, loop ? -1 : 0) : -1;
        return channel < 0 ? 0 : playing_[static_cast<std::size_t>(channel)] = ++lastEffect_;
    }

    void setEffectPaused(EffectId effect, bool paused) override {
        if (const auto channel = channelOf(effect))
            (paused ? Mix_Pause : Mix_Resume)(*channel);
    }

    void stopEffect(EffectId effect) override {
        if (const auto channel = channelOf(effect))
            Mix_HaltChannel(*channel);
    }

    void setAllEffectsPaused(bool paused) override {
        if (opened())
            (paused ? Mix_Pause : Mix_Resume)(-1);
    }

    void stopAllEffects() override {
        if (opened())
            Mix_HaltChannel(-1);
    }

private:
    // Waits for the device, if the loader is at it; opens it, if the loader has not begun.
    bool opened() const {
        const std::unique_ptr<Device>* device = device_.get();
        return device && (*device)->isOpen();
    }

    void volumesChanged() override {
        if (!opened())
            return;
        Mix_VolumeMusic(static_cast<int>(std::lround(musicVolume() * MIX_MAX_VOLUME)));
        Mix_Volume(-1, static_cast<int>(std::lround(effectsVolume() * MIX_MAX_VOLUME)));
    }

    // Jobs that wait together share a decoder, which goes with the last of them.
    template <class Result>
    Loader::Result<Result> ahead(Result (SoundDecoder::*read)(const Path&), const std::string& name) {
        std::shared_ptr<SoundDecoder> decoder = decoder_.lock();
        if (!decoder)
            decoder_ = decoder = std::make_shared<SoundDecoder>();
        return loader_.ahead([read, decoder = std::move(decoder), file = assets_ / name]() mutable {
            return std::invoke(read, std::exchange(decoder, nullptr), file);
        });
    }

    // As the mixer would load it by its name, once it is known to be a file that won't keep the mixer waiting.
    static Mix_Music* loadMusic(const Path& file) {
        const InputFile input(file, sizeLimit::sound);
        SDL_RWops* stream = input.isOpen() ? SDL_RWFromFile(input.name().c_str(), "rb") : nullptr;
        Mix_Music* music =
            stream ? Mix_LoadMUSType_RW(stream, file.extension() == ".mp3" ? MUS_MP3 : MUS_NONE, 1) : nullptr;
        if (!music)
            logUnreadable(file, input.isOpen() ? Mix_GetError() : input.refusal());
        return music;
    }

    Mix_Chunk* chunkOf(const std::string& name) {
        preloadEffect(name);
        Effect& effect = effects_[name];
        if (Samples* samples = effect.samples.get(); !effect.chunk && samples && !samples->empty()) {
            auto* bytes = reinterpret_cast<Uint8*>(samples->data());
            effect.chunk.reset(
                Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(samples->size() * sizeof(Samples::value_type))));
        }
        return effect.chunk.get();
    }

    std::optional<int> channelOf(EffectId effect) const {
        const auto* found = std::find(playing_.begin(), playing_.end(), effect);
        return found == playing_.end() ? std::nullopt : std::optional(static_cast<int>(found - playing_.begin()));
    }

    Loader::Result<std::unique_ptr<Device>> device_; // first, so that it closes last
    Path assets_;
    Loader& loader_;
    std::weak_ptr<SoundDecoder> decoder_;
    Owned<Mix_Music, Mix_FreeMusic> music_;
    std::map<std::string, Loader::Result<bool>> musicIsWhole_;
    bool musicLoops_ = false;
    std::map<std::string, Effect> effects_;
    std::array<EffectId, channelCount> playing_{};
    EffectId lastEffect_ = 0;
};

} // namespace

std::unique_ptr<Audio> openAudio(const Path& assets, Loader& loader) {
    return std::make_unique<MixerAudio>(assets, loader);
}

} // namespace engine
