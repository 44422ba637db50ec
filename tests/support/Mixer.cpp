#include "tests/support/Mixer.h"

#include "engine/audio/SdlDevice.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// A pipe of this process's own, which SDL's disk driver opens by its name in /proc and writes to: a thread drains it,
// and hands what a device has mixed since a meter was set to that meter.
class Tap {
public:
    Tap() {
        if (pipe2(ends_.data(), O_CLOEXEC) != 0)
            std::abort();
        // The least that a pipe holds, so that a device mixes little ahead of what is drained, as one with a sound card
        // mixes little ahead of what is heard.
        fcntl(ends_[1], F_SETPIPE_SZ, 0);
        name_ = "/proc/self/fd/" + std::to_string(ends_[1]);
        std::thread([this] { drain(); }).detach(); // until the process ends: the device may write at any time
    }

    const std::string& name() const { return name_; }

    bool set(MixMeter meter) {
        std::unique_lock lock(mutex_);
        meter_ = nullptr;
        const bool open = deviceOpen();
        if (!meter || !open)
            return open;
        placing_ = true;
        placed_.wait(lock, [this] { return !placing_ && drained_ >= from_; });
        meter_ = std::move(meter);
        return true;
    }

private:
    using Clock = std::chrono::steady_clock;

    // The pace of the drain, and so of the devices, in bytes a second while no meter is set: ten times as fast as their
    // sound would be heard, so that a sound that plays for a second lasts a tenth of one, time enough for a test to set
    // a meter after the call that plays it. With a meter, as fast as they mix.
    static constexpr double unwatchedPace = 10.0 * 44100 * 4;

    // What a device may have begun to mix before a meter was set, and not yet written: a buffer of 16-bit stereo.
    static constexpr std::uint64_t deviceBuffer = std::uint64_t{engine::SdlDevice::bufferFrames} * 4;

    // Whether a device has the pipe open, beside the two ends of this process.
    bool deviceOpen() const {
        std::error_code gone;
        const auto pipe = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(ends_[0]), gone);
        for (const auto& descriptor : std::filesystem::directory_iterator("/proc/self/fd")) {
            const std::string number = descriptor.path().filename();
            if (number != std::to_string(ends_[0]) && number != std::to_string(ends_[1]) &&
                std::filesystem::read_symlink(descriptor, gone) == pipe)
                return true;
        }
        return false;
    }

    void drain() {
        std::vector<std::int16_t> samples(std::size_t{1} << 15);
        const std::size_t room = samples.size() * sizeof(std::int16_t);
        auto* bytes = reinterpret_cast<char*>(samples.data());
        std::size_t kept = 0;  // the first byte of a sample that a read cut in two
        Clock::time_point due; // of the next read, at the pace without a meter
        for (;;) {
            const ssize_t count = read(ends_[0], bytes + kept, room - kept);
            if (count <= 0)
                continue; // never the end, as this process holds the other end too
            std::unique_lock lock(mutex_);
            const std::uint64_t start = drained_ - kept; // of the samples in hand
            drained_ += static_cast<std::uint64_t>(count);
            const std::size_t whole = (kept + static_cast<std::size_t>(count)) / 2;
            if (placing_) {
                // All that was mixed before the meter was asked for is drained, in the pipe, or in a device's buffer.
                int waiting = 0;
                ioctl(ends_[0], FIONREAD, &waiting);
                from_ = (drained_ + static_cast<std::uint64_t>(waiting) + deviceBuffer + 3) / 4 * 4;
                placing_ = false;
            }
            if (meter_ && start + 2 * whole > from_) {
                const std::size_t first = from_ > start ? static_cast<std::size_t>(from_ - start) / 2 : 0;
                meter_(std::span<const std::int16_t>(samples.data() + first, whole - first));
            }
            kept = (kept + static_cast<std::size_t>(count)) % 2;
            if (kept != 0)
                bytes[0] = bytes[2 * whole];
            placed_.notify_all();
            const bool watched = meter_ || placing_;
            lock.unlock();
            if (!watched) { // else as fast as the devices mix
                const std::chrono::duration<double> spent(static_cast<double>(count) / unwatchedPace);
                due = std::max(due, Clock::now()) + std::chrono::ceil<Clock::duration>(spent);
                std::this_thread::sleep_until(due);
            }
        }
    }

    std::array<int, 2> ends_{-1, -1};
    std::string name_;
    std::mutex mutex_;
    std::condition_variable placed_;
    MixMeter meter_;            // guarded by the mutex
    std::uint64_t drained_ = 0; // the same: the bytes read from the pipe
    std::uint64_t from_ = 0;    // the same: the first byte that the meter sees
    bool placing_ = false;      // the same: whether from_ is yet to be placed, after what was mixed until now
};

Tap& tap() {
    static Tap& instance = *new Tap; // the drain outlives every static
    return instance;
}

} // namespace

void useMixerDriver(const char* driver) {
    SDL_setenv("SDL_AUDIODRIVER", driver, 1);
    SDL_setenv("SDL_DISKAUDIOFILE", tap().name().c_str(), 1);
    SDL_setenv("SDL_DISKAUDIODELAY", "0", 1);
}

std::unique_ptr<engine::Audio> openMixer(const engine::Path& assets, engine::Loader& loader, const char* driver,
                                         const engine::Path& storeFolder) {
    useMixerDriver(driver);
    std::unique_ptr<engine::Audio> audio = engine::openAudio(assets, loader, storeFolder);
    loader.start();
    engine::awaitDecoded(*audio);
    return audio;
}

bool setMixMeter(MixMeter meter) {
    return tap().set(std::move(meter));
}

int mixerPeak() {
    struct Level {
        int samplesLeft = 2 * 44100;
        int peak = 0;
        std::promise<void> done;
    } level;
    const bool open = setMixMeter([&level](std::span<const std::int16_t> samples) {
        if (level.samplesLeft <= 0)
            return;
        for (const std::int16_t sample : samples)
            level.peak = std::max(level.peak, std::abs(int{sample}));
        if ((level.samplesLeft -= static_cast<int>(samples.size())) <= 0)
            level.done.set_value();
    });
    if (open)
        level.done.get_future().wait();
    setMixMeter(nullptr);
    return level.peak;
}

bool mixerSounds() {
    return mixerPeak() > 0;
}
