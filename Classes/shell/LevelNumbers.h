#pragma once

// The number of the level being played.
inline int reply = 0;

// The number of the level that comes next; after the last one, a number that no level has.
inline int checkscreen = 0;

inline constexpr int lastLevel = 20;
