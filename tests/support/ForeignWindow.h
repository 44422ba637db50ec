#pragma once

#include <sys/types.h>

// As another X client may: destroys the top-level window that the process's _NET_WM_PID names. False if none does.
bool destroyWindowOf(pid_t process);
