#pragma once

#include "Classes/levels/Level.h"

// Level 3.
class phasethree final : public Level<phasethree> {
public:
    // clang-format off
    static constexpr LevelData data = deriveLevel({
        .levelNumber = 3,
        .praiseClip = "What a genius.m4a",
        .startNode = {.blue = D, .red = E, .orange = A, .pink = C, .green = B},
        .startZ = {.blue = 6, .red = 5, .orange = 6, .pink = 6, .green = 6},
        .restZ = 6,
        .trackPieces = {
            // image         x    y    z  scale x, y  rotation
            {"track3_6.png", 256, 462, 2, 0.8f, 0.8f},
            {"track3_7.png", 510, 470, 2, 0.8f, 0.8f},
            {"track3_5.png", 382, 530, 2, 0.8f, 0.8f},
            {"track3_4.png", 513, 593, 3, 0.8f, 0.8f},
            {"track3_3.png", 260, 606, 3, 0.8f, 0.8f},
            {"track3_1.png", 380, 535, 4, 1, 1,       -8},
            {"track3_2.png", 377, 530, 5, 1, 1,       8},
        },
        .roads = {
            //     there: turn, driveZ                back: turn, driveZ
            {A, C, Way(-150, 3),                      Way(  30, 3)},
            {A, D, Way(-125, 6),                      Way(  55, 6)},
            {B, E, Way( -60, 4),                      Way( 120, 4)},
            {B, H, Way( -30, 2),                      Way( 150, 2)},
            {C, E, Way( -30, 3),                      Way( 150, 3)},
            {C, H, Way(   0, 2),                      Way( 180, 2)},
            {D, H, Way(  30, 2),                      Way(-145, 2)},
        },
    });
    // clang-format on
};
