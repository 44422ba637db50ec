#pragma once

#include <SDL.h>

// Has the window manager do something to the window: runs `xdotool COMMAND WINDOW`. False if that fails.
bool askWindowManager(SDL_Window* window, const char* command);
