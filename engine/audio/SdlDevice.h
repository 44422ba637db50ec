#pragma once

#include "engine/audio/Mix.h"

#include <SDL_audio.h>

#include <functional>
#include <memory>
#include <thread>

namespace engine {

// The default sound device, through SDL, which mixes on a thread of its own. Opened and closed on the game thread, or
// on the loader's.
class SdlDevice {
public:
    // It mixes 46 ms at a time: a tap's sound starts within about three frames, and the device wakes half as often as
    // it would for 23 ms, which on a board that stands still is much of what the game does.
    static constexpr int bufferFrames = 2048;

    // Without a device, it is closed, with one line.
    SdlDevice(std::thread::id gameThread, std::shared_ptr<Mix> mix);
    SdlDevice(const SdlDevice&) = delete;
    SdlDevice& operator=(const SdlDevice&) = delete;
    ~SdlDevice();

    bool isOpen() const { return id_ != 0; }
    // Whether it was open and has gone since, as a device that is unplugged or can't take what is mixed; one line the
    // first time that it is found gone.
    bool hasFailed();

private:
    static void mix(void* data, Uint8* bytes, int length);
    void forgetOtherThread() const;

    std::thread::id gameThread_;
    std::shared_ptr<Mix> mix_; // for as long as the device's thread may mix it
    SDL_AudioDeviceID id_ = 0;
    bool failed_ = false;
};

} // namespace engine
