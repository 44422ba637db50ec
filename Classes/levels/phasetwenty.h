#pragma once

#include "Classes/levels/Level.h"

// Level 20.
class phasetwenty final : public Level<phasetwenty> {
public:
    // clang-format off
    static constexpr LevelData data = deriveLevel({
        .levelNumber = 20,
        .praiseClip = "you are a winner.m4a",
        .startNode = {.blue = D, .red = A, .orange = E, .pink = B, .green = C},
        .startZ = board::everyCar(5),
        .restZ = 5,
        .trackPieces = {
            // image        x    y    z  scale x, y  rotation
            {"track3.png",  150, 540, 2},
            {"track3.png",  620, 540, 2},
            {"track5.png",  280, 755, 2},
            {"track6.png",  485, 755, 2},
            {"track8.png",  495, 320, 2},
            {"track8.png",  267, 320, 2, 1, 1,       -115},
            {"track2.png",  385, 535, 2},
            {"track1.png",  385, 535, 3},
        },
        .roads = {
            //     there: turn, driveZ                back: turn, driveZ
            {A, B, Way( 180, none),                   Way(   0, none)},
            {A, D, Way(-120, 2),                      Way(  60, 2).withMarkerTest(true)},
            {A, H, Way( -50, none),                   Way( 125, none)},
            {B, C, Way(-120, none),                   Way(  60, none)},
            {B, E, Way( -60, 3),                      Way( 125, 3)},
            {C, D, Way( -60, none),                   Way( 125, none)},
            {D, E, Way(   0, none),                   Way( 180, none)},
            {E, H, Way(  55, none),                   Way(-120, none)},
        },
    });
    // clang-format on
};
