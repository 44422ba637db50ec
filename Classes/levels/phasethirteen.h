#pragma once

#include "Classes/levels/Level.h"

// Level 13.
class phasethirteen final : public Level<phasethirteen> {
public:
    // clang-format off
    static constexpr LevelData data = deriveLevel({
        .levelNumber = 13,
        .praiseClip = "You are super.m4a",
        .startNode = {.blue = D, .red = E, .orange = A, .pink = B, .green = C},
        .startZ = board::everyCar(10),
        .restZ = 10,
        .trackPieces = {
            // image         x    y    z  scale x, y  rotation
            {"track5.png",   270, 745, 2},
            {"track6.png",   492, 745, 2},
            {"track8.png",   502, 310, 2},
            {"track8.png",   265, 317, 2, 1, 1,       -115},
            {"track3.png",   140, 540, 2},
            {"track3.png",   620, 540, 2},
            {"track2_1.png", 372, 400, 3},
            {"track2_6.png", 490, 455, 4},
            {"track2_7.png", 280, 455, 5},
        },
        .roads = {
            //     there: turn, driveZ                back: turn, driveZ
            {A, B, Way( 180, 2),                      Way(   0, 2)},
            {A, E, Way( -90, 3),                      Way(  90, 3)},
            {A, H, Way( -55, 2),                      Way( 120, 2)},
            {B, C, Way(-115, 2),                      Way(  60, 2)},
            {B, H, Way( -30, none),                   Way( 150, none)},
            {C, D, Way( -60, 2),                      Way( 115, 2)},
            {D, E, Way(   0, 2),                      Way( 180, 2)},
            {D, H, Way(  30, none),                   Way(-150, 4)},
            {E, H, Way(  55, 2),                      Way(-120, 2)},
        },
    });
    // clang-format on
};
