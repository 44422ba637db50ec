#pragma once

#include "Classes/levels/Level.h"

// Level 4.
class phasefour final : public Level<phasefour> {
public:
    // clang-format off
    static constexpr LevelData data = deriveLevel({
        .levelNumber = 4,
        .praiseClip = "What a genius.m4a",
        .startNode = {.blue = E, .red = D, .orange = B, .pink = C, .green = A},
        .startZ = board::everyCar(7),
        .restZ = 7,
        .trackPieces = {
            // image         x    y    z  scale x, y  rotation
            {"track5.png",   270, 745, 2},
            {"track6.png",   492, 750, 2},
            {"track8.png",   502, 310, 2},
            {"track8.png",   265, 315, 2, 1, 1,       -115},
            {"track2_1.png", 372, 397, 3, 0.8f, 0.8f},
            {"track2_1.png", 369, 680, 3, 0.8f, 0.8f},
            {"track3_5.png", 382, 530, 4, 0.8f, 0.9f},
            {"track3_2.png", 377, 530, 5, 1, 1,       8},
            {"track3_1.png", 377, 540, 6, 1, 1,       -8},
        },
        .roads = {
            //     there: turn, driveZ                back: turn, driveZ
            {A, D, Way(-120, 5),                      Way(  60, 5)},
            {A, E, Way( -90, 3),                      Way(  90, 3)},
            {A, H, Way( -55, 2),                      Way( 120, 2)},
            {B, C, Way(-115, 2),                      Way(  55, 2)},
            {B, D, Way( -90, 3),                      Way(  90, 3)},
            {B, E, Way( -60, none),                   Way( 120, none)},
            {C, D, Way( -55, 2).except(green, none),  Way( 125, 2)},
            {C, H, Way(   0, 4),                      Way( 180, 4)},
            {E, H, Way(  55, 2),                      Way(-120, 2)},
        },
    });
    // clang-format on
};
