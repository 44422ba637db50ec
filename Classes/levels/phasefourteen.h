#pragma once

#include "Classes/levels/Level.h"

// Level 14.
class phasefourteen final : public Level<phasefourteen> {
public:
    // clang-format off
    static constexpr LevelData data = deriveLevel({
        .levelNumber = 14,
        .praiseClip = "Outstanding performance.m4a",
        .startNode = {.blue = D, .red = E, .orange = B, .pink = A, .green = C},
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
            {"track3_3.png", 255, 582, 4, 1, 0.9f},
            {"track3_4.png", 510, 593, 5, 1, 0.9f},
            {"track3_5.png", 382, 530, 6},
        },
        .roads = {
            //     there: turn, driveZ                 back: turn, driveZ
            {A, B, Way( 180, 2),                       Way(   0, 2)},
            {A, C, Way(-145, 4),                       Way(  30, 4)},
            {A, H, Way( -55, 2),                       Way( 120, 2)},
            {B, C, Way(-115, 2),                       Way(  55, 2)},
            {C, D, Way( -55, 2),                       Way( 115, 2)},
            {C, E, Way( -30, 5),                       Way( 150, 5)},
            {C, H, Way(   0, none).withoutTurnEntry(), Way( 180, none)},
            {D, E, Way(   0, 2),                       Way( 180, 2)},
            {E, H, Way(  55, 2).except(orange, none),  Way(-120, 2)},
        },
    });
    // clang-format on
};
