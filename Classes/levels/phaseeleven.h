#pragma once

#include "Classes/levels/Level.h"

// Level 11.
class phaseeleven final : public Level<phaseeleven> {
public:
    // clang-format off
    static constexpr LevelData data = deriveLevel({
        .levelNumber = 11,
        .praiseClip = "you are no.1.m4a",
        .startNode = {.blue = E, .red = C, .orange = A, .pink = D, .green = B},
        .startZ = board::everyCar(10),
        .restZ = 10,
        .trackPieces = {
            // image         x    y    z  scale x, y  rotation
            {"track3_6.png", 256, 462, 6, 0.8f, 0.8f},
            {"track3_7.png", 510, 470, 6, 0.8f, 0.8f},
            {"track3_4.png", 513, 593, 3},
            {"track3_3.png", 260, 606, 3},
            {"track3_1.png", 380, 540, 4, 1, 1,       -7},
            {"track3_2.png", 377, 530, 5, 1, 1,       7},
            {"track3.png",   140, 540, 2, 0.8f, 0.8f},
            {"track3.png",   620, 540, 2, 0.8f, 0.8f},
        },
        .roads = {
            //     there: turn, driveZ                back: turn, driveZ
            {A, B, Way( 180, 3),                      Way(   0, 3)},
            {A, C, Way(-150, 3),                      Way(  30, 3)},
            {A, D, Way(-120, 5),                      Way(  60, 5)},
            {B, E, Way( -60, 4),                      Way( 120, 4)},
            {B, H, Way( -30, 6),                      Way( 150, 6)},
            {C, E, Way( -30, 3),                      Way( 150, 3)},
            {D, E, Way(   0, 3),                      Way( 180, 3)},
            {D, H, Way(  30, 6),                      Way(-150, 6)},
        },
    });
    // clang-format on
};
