#pragma once

#include "Classes/levels/Level.h"

// Level 16.
class phasesixteen final : public Level<phasesixteen> {
public:
    // clang-format off
    static constexpr LevelData data = deriveLevel({
        .levelNumber = 16,
        .praiseClip = "You are a good sport.m4a",
        .startNode = {.blue = B, .red = E, .orange = D, .pink = C, .green = A},
        .startZ = board::everyCar(10),
        .restZ = 10,
        .trackPieces = {
            // image         x    y    z  scale x, y  rotation
            {"track5.png",   270, 750, 2},
            {"track6.png",   492, 750, 2},
            {"track8.png",   502, 310, 2},
            {"track8.png",   265, 317, 2, 1, 1,       -115},
            {"track3_3.png", 245, 582, 4},
            {"track3_4.png", 510, 593, 5},
            {"track2_6.png", 490, 455, 3},
            {"track2_7.png", 270, 445, 3},
        },
        .roads = {
            //     there: turn, driveZ                back: turn, driveZ
            {A, C, Way(-145, 4),                      Way(  30, 4)},
            {A, H, Way( -55, 2),                      Way( 120, 2)},
            {B, C, Way(-115, 2),                      Way(  55, 2)},
            {B, H, Way( -30, 3),                      Way( 150, 3)},
            {C, D, Way( -55, 2),                      Way( 115, 2)},
            {C, E, Way( -30, none),                   Way( 150, none)},
            {D, H, Way(  30, 3),                      Way(-150, 3)},
            {E, H, Way(  55, 2),                      Way(-120, 2)},
        },
    });
    // clang-format on
};
