#pragma once

#include "engine/audio/MixerAudio.h"

// The real mixer, on a device that takes its output as fast as it comes, and open. A driver that does not exist gives
// silence.
void useMixerDriver(const char* driver = "disk");
std::unique_ptr<engine::Audio> openMixer(const engine::Path& assets, engine::Loader& loader,
                                         const char* driver = "disk");

// Whether there is any sound in the next second that the mixer mixes.
bool mixerSounds();
