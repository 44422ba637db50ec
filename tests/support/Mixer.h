#pragma once

#include "engine/audio/AudioProbe.h"
#include "engine/audio/MixerAudio.h"
#include "engine/host/Desktop.h"

#include <cstdint>
#include <functional>
#include <span>

// The real mixer, on SDL's disk driver, which writes what it mixes to a pipe that this process drains: ten times as
// fast as it would be heard while no meter is set, and as fast as it mixes while one is; open, with the loader started.
// A driver that does not exist gives silence.
void useMixerDriver(const char* driver = "disk");
std::unique_ptr<engine::Audio> openMixer(const engine::Path& assets, engine::Loader& loader,
                                         const char* driver = "disk",
                                         const engine::Path& storeFolder = engine::desktop::temporaryFolder());

// Sees what the devices of useMixerDriver() mix, on the thread that drains their pipe: only what is mixed after this
// call. Null for none. False if no device has the pipe open, and then it sees nothing. Once it is set again, or to
// null, the meter it replaces is not called again.
using MixMeter = std::function<void(std::span<const std::int16_t>)>;
bool setMixMeter(MixMeter meter);

// The loudest sample in the next second that the mixer mixes, and whether there is any sound in it; 0 and false if no
// device is open.
int mixerPeak();
bool mixerSounds();
