#include "engine/audio/MixerAudio.h"

#include "engine/audio/AudioProbe.h"
#include "engine/audio/ClipStore.h"
#include "engine/audio/Mix.h"
#include "engine/audio/Mp3.h"
#include "engine/audio/MusicStream.h"
#include "engine/audio/SdlDevice.h"
#include "engine/audio/SoundDecoder.h"

#include <cmath>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace engine {
namespace {

using Sound = Mix::Sound;

// The calls of the game thread, which act on the mix at once and never wait: not for the device, which the loader
// opens, nor for a sound, which is decoded on loaders of their own. A sound that is asked for before it is decoded
// plays if it comes soon enough to belong to its moment (Mix::lateness).
class MixerAudio final : public Audio {
public:
    MixerAudio(Path assets, Loader& loader, Path storeFolder)
        : device_(loader.ahead([game = std::this_thread::get_id(), mix = mix_, ours = ours_] {
              auto device = std::make_unique<SdlDevice>(game, mix);
              if (device->isOpen())
                  ours->start();
              return device;
          })),
          assets_(std::move(assets)), store_(std::make_shared<ClipStore>(std::move(storeFolder))) {
        // The AAC clips need the sound program, whose memory is a quarter of the game's. So they are all decoded in
        // one run of it, from the moment the audio opens, which a host does before it has much else: the program has
        // ended before the game comes near its peak. Yet the game plays few of them, and seldom: each waits in the
        // store until it is asked for.
        std::shared_ptr<SoundDecoder> decoder = std::make_shared<SoundDecoder>();
        for (const std::string& name : fileNames(assets_, ".m4a")) {
            const std::shared_ptr<Clip>& clip = clips_[name] = std::make_shared<Clip>();
            theirs_->ahead([mix = mix_, store = store_, clip, file = assets_ / name, decoder] {
                Samples samples = decoder->decode(file, store->room()); // so that no more is even read
                std::string refusal;
                const std::optional<ClipStore::Place> place =
                    samples.empty() ? std::nullopt : store->put(samples, &refusal);
                if (!refusal.empty()) {
                    logUnreadable(file, refusal.c_str());
                    samples = {};
                }
                std::shared_ptr<Sound> sound;
                {
                    const std::scoped_lock lock(clip->mutex);
                    clip->decoded = true;
                    clip->place = place;
                    // One that can't wait in the store is kept, and so is its failure.
                    if (!place && !clip->sound)
                        clip->sound = std::make_shared<Sound>();
                    sound = place ? std::exchange(clip->sound, nullptr) : clip->sound;
                }
                if (sound)
                    mix->deliver(*sound, std::move(samples), Mix::Clock::now());
                return true;
            });
        }
        decoder_ = decoder;
        theirs_->start();
    }
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;
    // The game is ending, and does not wait for a sound to be decoded.
    ~MixerAudio() override {
        if (const std::shared_ptr<SoundDecoder> decoder = decoder_.lock())
            decoder->stop();
    }

    void preloadMusic(const std::string& name) override {
        if (std::shared_ptr<Sound>& check = musicChecks_[name]; !check) {
            check = std::make_shared<Sound>();
            ours_->ahead([mix = mix_, check, file = assets_ / name] {
                mix->settle(*check, checkMp3(file));
                return true;
            });
        }
    }

    // It starts once its file is checked, so that it is not cut off by a fault found as it plays, and opened, both on
    // the loader: the open reads the file's start.
    void playMusic(const std::string& name, bool loop) override {
        if (deviceFailed())
            return;
        preloadMusic(name);
        mix_->dropMusic();
        std::shared_ptr<Sound> check = musicChecks_[name];
        if (mix_->hasFailed(*check))
            return;
        auto stream = std::make_shared<MusicStream>(assets_ / name);
        auto opened = std::make_shared<Sound>();
        // After the check, which was asked for first.
        ours_->ahead([mix = mix_, stream, check, opened] {
            mix->settle(*opened, !mix->hasFailed(*check) && stream->open());
            return true;
        });
        mix_->setMusic(std::move(stream), std::move(opened), loop);
    }

    void stopMusic(bool releaseData) override { releaseData ? mix_->dropMusic() : mix_->stopMusic(); }
    void setMusicPaused(bool paused) override { mix_->setMusicPaused(paused); }
    void rewindMusic() override { mix_->rewindMusic(); }
    bool musicLoaded() const override { return mix_->musicLoaded(); }
    bool musicPlaying() const override { return !deviceFailed() && mix_->musicPlaying(); }

    void preloadEffect(const std::string& name) override {
        std::shared_ptr<Sound>& sound = effects_[name];
        if (sound)
            return;
        const Path file = assets_ / name;
        if (const auto clip = clips_.find(name); clip != clips_.end()) {
            sound = ask(*clip->second, file);
            return;
        }
        sound = std::make_shared<Sound>();
        if (file.extension() == ".mp3") {
            ours_->ahead([mix = mix_, sound, file] {
                mix->deliver(*sound, decodeMp3(file), Mix::Clock::now());
                return true;
            });
            return;
        }
        // An AAC file that came after the start. Jobs that wait together share a decoder, and so its program, which
        // goes with the last of them.
        std::shared_ptr<SoundDecoder> decoder = decoder_.lock();
        if (!decoder)
            decoder_ = decoder = std::make_shared<SoundDecoder>();
        theirs_->ahead([mix = mix_, sound, file, decoder = std::move(decoder)]() mutable {
            Samples samples = std::exchange(decoder, nullptr)->decode(file);
            mix->deliver(*sound, std::move(samples), Mix::Clock::now());
            return true;
        });
    }

    // What plays it plays to its end. A clip that waits in the store stays there, for the next time it is asked for;
    // one that is let go before its decode has ended goes to its sound alone, and with it.
    void unloadEffect(const std::string& name) override {
        if (const auto found = effects_.find(name); found != effects_.end()) {
            mix_->release(*found->second);
            effects_.erase(found);
        }
    }

    EffectId playEffect(const std::string& name, bool loop) override {
        if (deviceFailed())
            return 0;
        preloadEffect(name);
        return mix_->play(effects_[name], loop, Mix::Clock::now());
    }

    void setEffectPaused(EffectId effect, bool paused) override { mix_->setPaused(effect, paused); }
    void stopEffect(EffectId effect) override { mix_->stop(effect); }
    void setAllEffectsPaused(bool paused) override { mix_->setAllPaused(paused); }
    void stopAllEffects() override { mix_->stopAll(); }

    std::size_t heldSampleBytes() const { return mix_->heldBytes(); }

    void awaitDecoded() {
        const std::unique_ptr<SdlDevice>* device = device_.get();
        if (!device || !(*device)->isOpen())
            return;
        for (const std::shared_ptr<Loader>& sounds : {theirs_, ours_}) {
            std::promise<void> done;
            sounds->ahead([&done] {
                done.set_value();
                return true;
            });
            done.get_future().wait();
        }
    }

private:
    // An AAC clip of the assets, decoded from the start.
    struct Clip {
        std::mutex mutex;
        bool decoded = false;                  // guarded by the mutex
        std::optional<ClipStore::Place> place; // the same; where it waits, if it does
        // The same: while it is decoded, the sound that is to have it, if it has been asked for; once it is, the one
        // that holds it for good, if it can't wait in the store.
        std::shared_ptr<Sound> sound;
    };

    // The sound that plays it: with the samples in memory, or to come, from its decoder or from the store.
    std::shared_ptr<Sound> ask(Clip& clip, const Path& file) {
        const std::scoped_lock lock(clip.mutex);
        if (!clip.place) {
            if (!clip.decoded && !clip.sound)
                clip.sound = std::make_shared<Sound>();
            return clip.sound;
        }
        auto sound = std::make_shared<Sound>();
        ours_->ahead([mix = mix_, store = store_, place = *clip.place, sound, file] {
            std::string failure;
            std::optional<Samples> samples = store->get(place, &failure);
            if (!samples)
                logUnreadable(file, failure.c_str());
            mix->deliver(*sound, std::move(samples).value_or(Samples()), Mix::Clock::now());
            return true;
        });
        return sound;
    }

    // Known to be missing, or gone; until the loader has tried, what is asked waits in the mix.
    bool deviceFailed() const {
        if (!device_.ready())
            return false;
        const std::unique_ptr<SdlDevice>* device = device_.get();
        return !device || !(*device)->isOpen() || (*device)->hasFailed();
    }

    void volumesChanged() override {
        mix_->setGains(static_cast<int>(std::lround(musicVolume() * Mix::fullGain)),
                       static_cast<int>(std::lround(effectsVolume() * Mix::fullGain)));
    }

    const std::shared_ptr<Mix> mix_ = std::make_shared<Mix>();
    // The sounds that the game decodes itself, from when the device is open, and those that the program does, from the
    // start: none of the first waits for the second.
    const std::shared_ptr<Loader> ours_ = std::make_shared<Loader>();
    const std::shared_ptr<Loader> theirs_ = std::make_shared<Loader>();
    Loader::Result<std::unique_ptr<SdlDevice>> device_;
    Path assets_;
    const std::shared_ptr<ClipStore> store_;
    std::weak_ptr<SoundDecoder> decoder_;
    std::map<std::string, std::shared_ptr<Clip>> clips_;
    std::map<std::string, std::shared_ptr<Sound>> musicChecks_;
    std::map<std::string, std::shared_ptr<Sound>> effects_;
};

} // namespace

std::unique_ptr<Audio> openAudio(const Path& assets, Loader& loader, const Path& storeFolder) {
    return std::make_unique<MixerAudio>(assets, loader, storeFolder);
}

void awaitDecoded(Audio& audio) {
    if (auto* mixer = dynamic_cast<MixerAudio*>(&audio))
        mixer->awaitDecoded();
}

std::size_t heldSampleBytes(Audio& audio) {
    auto* mixer = dynamic_cast<MixerAudio*>(&audio);
    return mixer ? mixer->heldSampleBytes() : 0;
}

} // namespace engine
