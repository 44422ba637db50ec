#pragma once

#include "Classes/levels/Level.h"

// Level 6.
class phasesix final : public Level<phasesix> {
public:
    // clang-format off
    static constexpr LevelData data = deriveLevel({
        .levelNumber = 6,
        .praiseClip = "You are a good sport.m4a",
        .startNode = {.blue = E, .red = D, .orange = B, .pink = A, .green = C},
        .startZ = board::everyCar(10),
        .restZ = 10,
        .trackPieces = {
            // image         x    y    z  scale x, y  rotation
            {"track5.png",   270, 750, 2},
            {"track6.png",   492, 750, 2},
            {"track8.png",   502, 310, 2},
            {"track8.png",   265, 317, 2, 1, 1,       -115},
            {"track3.png",   140, 540, 2},
            {"track3.png",   620, 540, 2},
            {"track2_1.png", 369, 676, 3, 0.8f, 0.8f},
            {"track2_1.png", 372, 400, 3, 0.8f, 0.8f},
            {"track3_1.png", 385, 535, 4, 1, 1,       -8},
            {"track3_2.png", 377, 523, 5, 1, 1,       7},
        },
        .roads = {
            //     there: turn, driveZ                back: turn, driveZ
            {A, B, Way( 180, 3),                      Way(   0, 3)},
            {A, D, Way(-120, 5),                      Way(  60, 5)},
            {A, E, Way( -90, 3),                      Way(  90, 3)},
            {A, H, Way( -55, 2),                      Way( 120, 2)},
            {B, C, Way(-120, 2),                      Way(  60, 2)},
            {B, D, Way( -90, 3),                      Way(  90, 3)},
            {B, E, Way( -60, 4),                      Way( 120, 4)},
            {C, D, Way( -55, 2),                      Way( 115, 2)},
            {D, E, Way(   0, 3).withoutTurnEntry(),   Way( 180, 3)},
            {E, H, Way(  55, 2),                      Way(-120, 2)},
        },
    });
    // clang-format on
};
