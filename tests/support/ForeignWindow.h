#pragma once

#include "engine/render/Image.h"

#include <sys/types.h>

// As another X client may: destroys the top-level window that the process's _NET_WM_PID names. False if none does.
bool destroyWindowOf(pid_t process);

// Has the display keep a picture of the current GL window of its own, where other windows can't spoil it.
bool keepPictureOfWindow();

// What the current GL window shows, from that picture, from the bottom row up as GL reads; empty if it can't say.
engine::Image pictureOnWindow(engine::Size size);

// The X window of the current GL window; 0 if there is none.
unsigned long currentXWindow();
