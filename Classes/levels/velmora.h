#pragma once

#include "Classes/levels/Level.h"

// Level 1.
class velmora final : public Level<velmora> {
public:
    // clang-format off
    static constexpr LevelData data = deriveLevel({
        .levelNumber = 1,
        .praiseClip = "Outstanding performance.m4a",
        .startNode = {.blue = D, .red = A, .orange = B, .pink = C, .green = E},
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
            {"track9.png",  385, 520, 4},
        },
        .roads = {
            //     there: turn, driveZ                back: turn, driveZ
            {A, B, Way( 180, 2),                      Way(   0, 2)},
            {A, D, Way(-120, 2),                      Way(  60, 2).withMarkerTest(true)},
            {A, H, Way( -50, 2),                      Way( 125, 2).except(pink, none)},
            {B, C, Way(-120, 2),                      Way(  60, 2)},
            {B, E, Way( -60, 3),                      Way( 125, 3)},
            {C, D, Way( -55, 2).except(red, none),    Way( 125, 2)},
            {C, H, Way(   0, none),                   Way( 180, none).withMarkerTest(false)},
            {D, E, Way(   0, 2),                      Way( 180, 2)},
            {E, H, Way(  55, 2).except(orange, none), Way(-120, 2).except(pink, none)},
        },
    });
    // clang-format on
};
