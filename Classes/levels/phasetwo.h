#pragma once

#include "Classes/levels/Level.h"

// Level 2.
class phasetwo final : public Level<phasetwo> {
public:
    // clang-format off
    static constexpr LevelData data = deriveLevel({
        .levelNumber = 2,
        .praiseClip = "Thats Incredible.m4a",
        .startNode = {.blue = E, .red = C, .orange = D, .pink = A, .green = B},
        .startZ = {.blue = 6, .red = 5, .orange = 6, .pink = 6, .green = 6},
        .restZ = 6,
        .trackPieces = {
            // image         x    y    z  scale x, y  rotation
            {"track2_2.png", 280, 750, 3},
            {"track2_3.png", 490, 755, 3},
            {"track2_6.png", 492, 455, 2},
            {"track2_7.png", 275, 445, 2},
            {"track2_4.png", 267, 320, 3},
            {"track2_5.png", 495, 310, 3},
            {"track2_1.png", 376, 395, 5},
        },
        .roads = {
            //     there: turn, driveZ                back: turn, driveZ
            {A, E, Way( -90, none),                   Way(  90, none)},
            {A, H, Way( -55, 3),                      Way( 125, 3)},
            {B, C, Way(-120, none),                   Way(  55, none)},
            {B, H, Way( -30, 2),                      Way( 150, 2)},
            {C, D, Way( -55, none),                   Way( 125, none)},
            {D, H, Way(  30, 2),                      Way(-150, 2)},
            {E, H, Way(  55, 3),                      Way(-120, 3)},
        },
    });
    // clang-format on
};
