#pragma once

#include "Classes/levels/Level.h"

// Level 18.
class phaseeighteen final : public Level<phaseeighteen> {
public:
    // clang-format off
    static constexpr LevelData data = deriveLevel({
        .levelNumber = 18,
        .praiseClip = "you are sharp.m4a",
        .startNode = {.blue = D, .red = E, .orange = A, .pink = B, .green = C},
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
            {"track3_3.png", 255, 582, 4, 1, 0.9f},
            {"track3_6.png", 256, 462, 6, 0.9f, 0.9f},
            {"track3_7.png", 510, 470, 6, 0.9f, 0.9f},
            {"track2_1.png", 369, 681, 5, 0.8f, 0.8f},
            {"track2_1.png", 372, 400, 7, 0.9f, 0.9f},
            {"track3_4.png", 510, 593, 8, 1, 0.9f},
        },
        .roads = {
            //     there: turn, driveZ                back: turn, driveZ
            {A, B, Way( 180, 3),                      Way(   0, 3)},
            {A, C, Way(-145, 4),                      Way(  30, 4)},
            {A, E, Way( -90, 7),                      Way(  90, 7)},
            {A, H, Way( -55, 2),                      Way( 120, 2)},
            {B, C, Way(-115, 2),                      Way(  55, 2)},
            {B, D, Way( -90, 5),                      Way(  90, 5)},
            {B, H, Way( -30, 6),                      Way( 145, 6)},
            {C, D, Way( -55, 2),                      Way( 115, 2)},
            {C, E, Way( -30, none),                   Way( 150, none)},
            {D, E, Way(   0, 3).withoutTurnEntry(),   Way( 180, 3)},
            {D, H, Way(  30, 6),                      Way(-145, 6)},
            {E, H, Way(  55, 2),                      Way(-120, 2)},
        },
    });
    // clang-format on
};
