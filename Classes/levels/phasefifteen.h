#pragma once

#include "Classes/levels/Level.h"

// Level 15.
class phasefifteen final : public Level<phasefifteen> {
public:
    // clang-format off
    static constexpr LevelData data = deriveLevel({
        .levelNumber = 15,
        .praiseClip = "Thats Incredible.m4a",
        .startNode = {.blue = D, .red = C, .orange = A, .pink = B, .green = E},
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
            {"track2_1.png", 372, 680, 3, 0.9f, 0.9f},
            {"track2_6.png", 490, 455, 4},
            {"track2_7.png", 280, 455, 5},
        },
        .roads = {
            //     there: turn, driveZ                back: turn, driveZ
            {A, B, Way( 180, 2),                      Way(   0, 2)},
            {A, H, Way( -55, 2),                      Way( 120, 2)},
            {B, C, Way(-115, 2),                      Way(  55, 2)},
            {B, D, Way( -90, 3),                      Way(  90, 3)},
            {B, H, Way( -30, none),                   Way( 150, none)},
            {C, D, Way( -55, 2),                      Way( 115, 2)},
            {D, E, Way(   0, 2),                      Way( 180, 2)},
            {D, H, Way(  30, none),                   Way(-150, 4)},
            {E, H, Way(  55, 2),                      Way(-120, 2)},
        },
    });
    // clang-format on
};
