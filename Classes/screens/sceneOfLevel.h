#pragma once

#include "engine/scene/Layer.h"

// A new scene of the level with this number, from 1 to lastLevel. The levels are screens themselves, so this is all
// that the other screens know of them.
engine::Scene* sceneOfLevel(int number);
