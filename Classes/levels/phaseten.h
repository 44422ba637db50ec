#pragma once

#include "Classes/levels/Level.h"

// Level 10.
class phaseten final : public Level<phaseten> {
public:
    // clang-format off
    static constexpr LevelData data = deriveLevel({
        .levelNumber = 10,
        .praiseClip = "you are amazing.m4a",
        .startNode = {.blue = D, .red = A, .orange = E, .pink = C, .green = B},
        .startZ = board::everyCar(10),
        .restZ = 10,
        .trackPieces = {
            // image         x    y    z  scale x, y  rotation
            {"track5.png",   270, 750, 2},
            {"track6.png",   492, 750, 2},
            {"track8.png",   502, 320, 2},
            {"track8.png",   265, 320, 2, 1, 1,       -115},
            {"track3.png",   140, 540, 2},
            {"track3.png",   620, 540, 2},
            {"track2_1.png", 369, 676, 3},
            {"track3_5.png", 382, 530, 4},
        },
        .roads = {
            //     there: turn, driveZ                back: turn, driveZ
            {A, B, Way( 180, 3),                      Way(   0, 3)},
            {A, H, Way( -55, 2),                      Way( 120, 2)},
            {B, C, Way(-115, 2),                      Way(  60, 2)},
            {B, D, Way( -90, 3),                      Way(  90, 3)},
            {C, D, Way( -60, 2),                      Way( 115, 2)},
            {C, H, Way(   0, 4),                      Way( 180, none)},
            {D, E, Way(   0, 3).withoutTurnEntry(),   Way( 180, 3)},
            {E, H, Way(  55, 2).except(orange, none), Way(-120, 2)},
        },
    });
    // clang-format on
};
