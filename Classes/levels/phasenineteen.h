#pragma once

#include "Classes/levels/Level.h"

// Level 19.
class phasenineteen final : public Level<phasenineteen> {
public:
    // clang-format off
    static constexpr LevelData data = deriveLevel({
        .levelNumber = 19,
        .praiseClip = "You are super.m4a",
        .startNode = {.blue = E, .red = C, .orange = B, .pink = D, .green = A},
        .startZ = board::everyCar(10),
        .restZ = 10,
        .trackPieces = {
            // image         x    y    z  scale x, y  rotation
            {"track3_6.png", 256, 462, 6, 0.9f, 0.9f},
            {"track3_7.png", 510, 470, 6, 0.9f, 0.9f},
            {"track3_5.png", 382, 530, 7, 0.9f, 0.9f},
            {"track3_4.png", 513, 593, 2, 0.9f, 0.9f},
            {"track3_3.png", 260, 606, 2, 0.9f, 0.9f},
            {"track3_1.png", 380, 540, 4, 0.9f, 0.9f, -10},
            {"track3_2.png", 377, 537, 3, 0.9f, 0.9f, 8},
            {"track2_1.png", 372, 400, 5, 0.9f, 0.9f},
        },
        .roads = {
            //     there: turn, driveZ                back: turn, driveZ
            {A, C, Way(-145, 2),                      Way(  30, 2)},
            {A, D, Way(-120, 3),                      Way(  60, 3)},
            {A, E, Way( -90, 5),                      Way(  90, 5)},
            {B, E, Way( -60, 4),                      Way( 120, 4)},
            {B, H, Way( -30, 6),                      Way( 150, 6)},
            {C, E, Way( -30, 2),                      Way( 145, 2)},
            {C, H, Way(   0, none),                   Way( 180, none)},
            {D, H, Way(  30, 6),                      Way(-150, 6)},
        },
    });
    // clang-format on
};
