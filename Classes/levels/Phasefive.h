#pragma once

#include "Classes/levels/Level.h"

// Level 5.
class Phasefive final : public Level<Phasefive> {
public:
    // clang-format off
    static constexpr LevelData data = deriveLevel({
        .levelNumber = 5,
        .praiseClip = "You are a Champ.m4a",
        .startNode = {.blue = D, .red = C, .orange = E, .pink = A, .green = B},
        .startZ = board::everyCar(10),
        .restZ = 10,
        .trackPieces = {
            // image         x    y    z  scale x, y  rotation
            {"track5.png",   270, 750, 2},
            {"track6.png",   492, 750, 2},
            {"track8.png",   502, 315, 2},
            {"track8.png",   265, 325, 2, 1, 1,       -115},
            {"track3.png",   140, 540, 2, 0.9f, 0.8f},
            {"track3.png",   620, 540, 2, 0.9f, 0.8f},
            {"track3_3.png", 250, 582, 4},
            {"track3_2.png", 377, 530, 5, 1, 1,       8},
            {"track2_1.png", 369, 676, 5},
            {"track3_1.png", 377, 540, 6, 0.9f, 0.9f, -8},
            {"track3_4.png", 510, 593, 7},
        },
        .roads = {
            //     there: turn, driveZ                back: turn, driveZ
            {A, B, Way( 180, 3),                      Way(   0, 3)},
            {A, C, Way(-145, 4),                      Way(  30, 4)},
            {A, D, Way(-120, 5),                      Way(  60, 5)},
            {A, H, Way( -55, 2),                      Way( 120, 2)},
            {B, C, Way(-115, 2),                      Way(  55, 2)},
            {B, D, Way( -90, 5),                      Way(  90, 5)},
            {B, E, Way( -60, 6),                      Way( 120, 6)},
            {C, D, Way( -55, 2),                      Way( 115, 2)},
            {C, E, Way( -30, none),                   Way( 150, none)},
            {D, E, Way(   0, 3).withoutTurnEntry(),   Way( 180, 3)},
            {E, H, Way(  55, 2),                      Way(-120, 2)},
        },
    });
    // clang-format on
};
