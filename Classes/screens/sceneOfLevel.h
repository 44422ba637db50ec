#pragma once

#include "Classes/screens/Screen.h"

// A new scene of the level with this number, from 1 to lastLevel, and the pictures that it can show. The levels are
// screens themselves, so this is all that the other screens know of them.
engine::Scene* sceneOfLevel(int number);
void addPicturesOfLevel(int number, Pictures& pictures);
