#include "engine/audio/MixerAudio.h"

#include "engine/audio/SoundDecoder.h"
#include "engine/core/Log.h"
#include "engine/core/Owned.h"

#include <SDL.h>
#include <mpg123.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <span>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace engine {
namespace {

// 46 ms at a time: a tap's sound starts within about three frames, and the device wakes half as often as it would for
// 23 ms, which on a board that stands still is much of what the game does.
constexpr int bufferFrames = 2048;
constexpr std::size_t channelCount = 16;
constexpr int fullGain = 128;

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

struct Meter {
    std::mutex mutex;
    MixMeter meter;                  // guarded by the mutex
    std::atomic<bool> shown = false; // whether there is one
    std::atomic<int> devicesOpen = 0;
};

Meter& meterState() {
    static Meter instance;
    return instance;
}

// The music, read from its file as it plays: a decoder of the library's own that gives stereo at sampleRate.
class Stream {
public:
    static std::unique_ptr<Stream> open(const Path& file) {
        auto stream = std::make_unique<Stream>(file);
        if (!stream->input_.isOpen()) {
            logUnreadable(file, stream->input_.refusal());
            return nullptr;
        }
        mpg123_handle* handle = stream->handle_.get();
        const bool ready =
            handle && mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO, 0) == 0 &&
            mpg123_param(handle, MPG123_FORCE_RATE, sampleRate, 0) == 0 && mpg123_format_none(handle) == MPG123_OK &&
            mpg123_format(handle, sampleRate, MPG123_STEREO, MPG123_ENC_SIGNED_16) == MPG123_OK &&
            mpg123_open_fd(handle, stream->input_.descriptor()) == MPG123_OK;
        if (!ready) {
            logUnreadable(file, handle ? mpg123_strerror(handle) : "the MP3 decoder can't start");
            return nullptr;
        }
        return stream;
    }

    explicit Stream(const Path& file) : input_(file, sizeLimit::sound), handle_(mpg123_new(nullptr, nullptr)) {}

    // Fills what it can of the samples; as many as there are if it loops, unless the file gives none.
    std::size_t read(std::span<std::int16_t> samples, bool loops) {
        std::size_t filled = 0;
        for (bool rewound = false; filled < samples.size();) {
            std::size_t bytes = 0;
            const int status = mpg123_read(handle_.get(), samples.data() + filled,
                                           (samples.size() - filled) * sizeof(std::int16_t), &bytes);
            filled += bytes / sizeof(std::int16_t);
            if (bytes > 0)
                rewound = false;
            if (status == MPG123_OK || status == MPG123_NEW_FORMAT)
                continue;
            if (status != MPG123_DONE || !loops || rewound || mpg123_seek(handle_.get(), 0, SEEK_SET) < 0)
                break;
            rewound = true;
        }
        return filled;
    }

    void rewind() { mpg123_seek(handle_.get(), 0, SEEK_SET); }

private:
    InputFile input_;
    Owned<mpg123_handle, mpg123_delete> handle_;
};

struct Channel {
    std::shared_ptr<const Samples> samples; // none on a free channel
    std::size_t next = 0;
    bool loops = false;
    bool paused = false;
    Audio::EffectId effect = 0;
};

// What the device's thread mixes, and the game's changes, under the mutex.
struct Mix {
    void fill(std::span<std::int16_t> out) {
        const std::scoped_lock lock(mutex);
        sums.assign(out.size(), 0);
        if (musicPlaying && !musicPaused && music) {
            heard.resize(out.size());
            const std::size_t got = music->read(heard, musicLoops);
            for (std::size_t i = 0; i < got; ++i)
                sums[i] += heard[i] * musicGain;
            musicPlaying = got == out.size();
        }
        for (Channel& channel : channels) {
            for (std::size_t i = 0; channel.samples && !channel.paused && i < out.size();) {
                const Samples& samples = *channel.samples;
                const std::size_t count = std::min(out.size() - i, samples.size() - channel.next);
                for (std::size_t j = 0; j < count; ++j)
                    sums[i + j] += samples[channel.next + j] * effectsGain;
                i += count;
                channel.next += count;
                if (channel.next == samples.size()) {
                    channel.next = 0;
                    if (!channel.loops)
                        channel = {};
                }
            }
        }
        constexpr int low = std::numeric_limits<std::int16_t>::min();
        constexpr int high = std::numeric_limits<std::int16_t>::max();
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<std::int16_t>(std::clamp(sums[i] / fullGain, low, high));
    }

    std::mutex mutex;
    std::array<Channel, channelCount> channels;
    std::unique_ptr<Stream> music;
    bool musicPlaying = false, musicPaused = false, musicLoops = false;
    int musicGain = fullGain, effectsGain = fullGain;
    std::vector<int> sums;           // the device thread's own
    std::vector<std::int16_t> heard; // the same
};

// Opened and closed on the game thread, or on the loader's. It mixes on a thread of its own.
class Device {
public:
    Device(std::thread::id gameThread, std::shared_ptr<Mix> mix) : gameThread_(gameThread), mix_(std::move(mix)) {
        SDL_AudioSpec wanted{};
        wanted.freq = sampleRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 2;
        wanted.samples = bufferFrames;
        wanted.callback = &Device::mix;
        wanted.userdata = mix_.get();
        {
            const StderrMute mute;
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
                id_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
        }
        if (id_ != 0) {
            ++meterState().devicesOpen;
            SDL_PauseAudioDevice(id_, 0);
        } else {
            logDebug("Playing without sound: %s", SDL_GetError());
        }
        forgetOtherThread();
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    ~Device() {
        if (id_ != 0) {
            SDL_CloseAudioDevice(id_);
            --meterState().devicesOpen;
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        forgetOtherThread();
    }

    bool isOpen() const { return id_ != 0; }

private:
    static void mix(void* data, Uint8* bytes, int length) {
        const std::span out(reinterpret_cast<std::int16_t*>(bytes), static_cast<std::size_t>(length) / 2);
        static_cast<Mix*>(data)->fill(out);
        if (Meter& m = meterState(); m.shown) {
            const std::scoped_lock lock(m.mutex);
            if (m.meter)
                m.meter(out);
        }
    }

    // SDL keeps some memory for each thread that calls it, and frees it by itself only for its own threads. The game
    // thread's holds its drawing context.
    void forgetOtherThread() const {
        if (std::this_thread::get_id() != gameThread_)
            SDL_TLSCleanup();
    }

    std::thread::id gameThread_;
    std::shared_ptr<Mix> mix_; // for as long as the device's thread may mix it
    SDL_AudioDeviceID id_ = 0;
};

struct Effect {
    Loader::Result<Samples> decoded;
    std::shared_ptr<const Samples> samples; // once decoded, shared with the channels that play it
};

// Opening the device can take a tenth of a second, which the first picture need not wait for, so the loader does it
// first. Until then there is nothing to hear; whatever acts on the mix waits for it, so that nothing is lost.
class MixerAudio final : public Audio {
public:
    MixerAudio(Path assets, Loader& loader)
        : device_(loader.ahead(
              [game = std::this_thread::get_id(), mix = mix_] { return std::make_unique<Device>(game, mix); })),
          assets_(std::move(assets)), loader_(loader) {}
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;
    // The game is ending, and does not wait for a sound to be decoded.
    ~MixerAudio() override {
        if (const std::shared_ptr<SoundDecoder> decoder = decoder_.lock())
            decoder->stop();
    }

    // Music is streamed, so all there is to do ahead is to see that the stream will not stumble over it.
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
        std::unique_ptr<Stream> stream = Stream::open(assets_ / name);
        const std::scoped_lock lock(mix_->mutex);
        std::swap(mix_->music, stream);
        mix_->musicLoops = loop;
        mix_->musicPlaying = mix_->music != nullptr;
        mix_->musicPaused = false;
    }

    void stopMusic(bool releaseData) override {
        if (!opened())
            return;
        std::unique_ptr<Stream> released;
        const std::scoped_lock lock(mix_->mutex);
        mix_->musicPlaying = false;
        if (releaseData)
            std::swap(released, mix_->music);
    }

    void setMusicPaused(bool paused) override {
        if (!opened())
            return;
        const std::scoped_lock lock(mix_->mutex);
        mix_->musicPaused = paused;
    }

    void rewindMusic() override {
        const std::scoped_lock lock(mix_->mutex);
        if (mix_->music) {
            mix_->music->rewind();
            mix_->musicPlaying = true;
            mix_->musicPaused = false;
        }
    }

    bool musicLoaded() const override {
        const std::scoped_lock lock(mix_->mutex);
        return mix_->music != nullptr;
    }

    bool musicPlaying() const override {
        if (!opened())
            return false;
        const std::scoped_lock lock(mix_->mutex);
        return mix_->musicPlaying && !mix_->musicPaused;
    }

    void preloadEffect(const std::string& name) override {
        if (Effect& effect = effects_[name]; !effect.decoded.valid())
            effect.decoded = ahead(&SoundDecoder::decode, name);
    }

    // It stops wherever it plays.
    void unloadEffect(const std::string& name) override {
        const auto found = effects_.find(name);
        if (found == effects_.end())
            return;
        if (const std::shared_ptr<const Samples>& samples = found->second.samples) {
            const std::scoped_lock lock(mix_->mutex);
            for (Channel& channel : mix_->channels)
                if (channel.samples == samples)
                    channel = {};
        }
        effects_.erase(found);
    }

    EffectId playEffect(const std::string& name, bool loop) override {
        std::shared_ptr<const Samples> samples = opened() ? samplesOf(name) : nullptr;
        if (!samples)
            return 0;
        const std::scoped_lock lock(mix_->mutex);
        auto* const free = std::ranges::find_if(mix_->channels, [](const Channel& c) { return !c.samples; });
        if (free == mix_->channels.end())
            return 0;
        *free = {.samples = std::move(samples), .loops = loop, .effect = ++lastEffect_};
        return lastEffect_;
    }

    void setEffectPaused(EffectId effect, bool paused) override {
        const std::scoped_lock lock(mix_->mutex);
        if (Channel* channel = channelOf(effect))
            channel->paused = paused;
    }

    void stopEffect(EffectId effect) override {
        const std::scoped_lock lock(mix_->mutex);
        if (Channel* channel = channelOf(effect))
            *channel = {};
    }

    void setAllEffectsPaused(bool paused) override {
        if (!opened())
            return;
        const std::scoped_lock lock(mix_->mutex);
        for (Channel& channel : mix_->channels)
            channel.paused = paused;
    }

    void stopAllEffects() override {
        if (!opened())
            return;
        const std::scoped_lock lock(mix_->mutex);
        mix_->channels.fill({});
    }

private:
    // Waits for the device, if the loader is at it; opens it, if the loader has not begun.
    bool opened() const {
        const std::unique_ptr<Device>* device = device_.get();
        return device && (*device)->isOpen();
    }

    void volumesChanged() override {
        const std::scoped_lock lock(mix_->mutex);
        mix_->musicGain = static_cast<int>(std::lround(musicVolume() * fullGain));
        mix_->effectsGain = static_cast<int>(std::lround(effectsVolume() * fullGain));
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

    std::shared_ptr<const Samples> samplesOf(const std::string& name) {
        preloadEffect(name);
        Effect& effect = effects_[name];
        if (Samples* samples = effect.decoded.get(); !effect.samples && samples && !samples->empty())
            effect.samples = std::make_shared<const Samples>(std::move(*samples));
        return effect.samples;
    }

    // Under the mix's mutex.
    Channel* channelOf(EffectId effect) const {
        auto* const found = std::ranges::find(mix_->channels, effect, &Channel::effect);
        return effect == 0 || found == mix_->channels.end() ? nullptr : &*found;
    }

    const std::shared_ptr<Mix> mix_ = std::make_shared<Mix>();
    Loader::Result<std::unique_ptr<Device>> device_;
    Path assets_;
    Loader& loader_;
    std::weak_ptr<SoundDecoder> decoder_;
    std::map<std::string, Loader::Result<bool>> musicIsWhole_;
    std::map<std::string, Effect> effects_;
    EffectId lastEffect_ = 0;
};

} // namespace

std::unique_ptr<Audio> openAudio(const Path& assets, Loader& loader) {
    return std::make_unique<MixerAudio>(assets, loader);
}

bool setMixMeter(MixMeter meter) {
    Meter& m = meterState();
    const std::scoped_lock lock(m.mutex);
    m.meter = std::move(meter);
    m.shown = m.meter != nullptr;
    return m.devicesOpen > 0;
}

} // namespace engine
