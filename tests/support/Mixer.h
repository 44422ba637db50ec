#pragma once

#include "engine/audio/MixerAudio.h"
#include "engine/host/Desktop.h"

// The real mixer, on a device that takes its output as fast as it comes, and open: the loader is started. A driver that
// does not exist gives silence.
void useMixerDriver(const char* driver = "disk");
std::unique_ptr<engine::Audio> openMixer(const engine::Path& assets, engine::Loader& loader,
                                         const char* driver = "disk",
                                         const engine::Path& storeFolder = engine::desktop::temporaryFolder());

// The loudest sample in the next second that the mixer mixes, and whether there is any sound in it; 0 and false if no
// device is open.
int mixerPeak();
bool mixerSounds();
