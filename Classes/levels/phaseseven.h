#pragma once

#include "Classes/levels/Level.h"

// Level 7.
class phaseseven final : public Level<phaseseven> {
public:
    // clang-format off
    static constexpr LevelData data = deriveLevel({
        .levelNumber = 7,
        .praiseClip = "You are a shinning star.m4a",
        .startNode = {.blue = C, .red = D, .orange = E, .pink = B, .green = A},
        .startZ = board::everyCar(10),
        .restZ = 10,
        .trackPieces = {
            // image         x    y    z  scale x, y  rotation
            {"track3_6.png", 256, 462, 6, 0.8f, 0.8f},
            {"track3_7.png", 510, 470, 6, 0.8f, 0.8f},
            {"track3_5.png", 382, 530, 8, 0.9f, 0.9f},
            {"track3_4.png", 513, 593, 2, 0.8f, 0.8f},
            {"track3_3.png", 260, 606, 2, 0.8f, 0.8f},
            {"track3_1.png", 380, 530, 4, 1, 1,       -7},
            {"track3_2.png", 377, 523, 5, 1, 1,       7},
            {"track2_1.png", 369, 676, 7, 0.8f, 0.8f},
            {"track2_1.png", 372, 400, 7, 0.8f, 0.8f},
        },
        .roads = {
            //     there: turn, driveZ                back: turn, driveZ
            {A, C, Way(-145, 3),                      Way(  30, 3)},
            {A, D, Way(-120, 5),                      Way(  60, 5)},
            {A, E, Way( -90, 7),                      Way(  90, 7)},
            {B, D, Way( -90, 7),                      Way(  90, 7)},
            {B, E, Way( -60, 4),                      Way( 120, 4)},
            {B, H, Way( -30, 6),                      Way( 150, 6)},
            {C, E, Way( -30, 3),                      Way( 145, 3)},
            {C, H, Way(   0, none),                   Way( 180, none)},
            {D, H, Way(  30, 6),                      Way(-150, 6)},
        },
    });
    // clang-format on
};
