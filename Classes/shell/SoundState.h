#pragma once

// 1 while the game is muted, despite the name, and 0 otherwise. Every run starts with sound.
inline int soundon = 0;

// Always equal to soundon; this is the one that the screens read.
inline int tempsound = 0;

inline constexpr const char* backgroundMusic = "BG.mp3";
inline constexpr const char* buttonClick = "play button.mp3";

// Mutes or unmutes. Effects go on being played while muted, at volume 0.
void switchSound();
