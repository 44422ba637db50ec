#pragma once

#include <SDL.h>

// Ask the window manager, as a taskbar would, to minimise the window or to bring it back. False if that can't be
// asked. From within the process, as a program started for it would count in the game's memory.
bool askToMinimise(SDL_Window* window);
bool askToActivate(SDL_Window* window);
