#pragma once

#include "Classes/levels/Level.h"

// Level 17.
class phaseseventeen final : public Level<phaseseventeen> {
public:
    // clang-format off
    static constexpr LevelData data = deriveLevel({
        .levelNumber = 17,
        .praiseClip = "You are a Champ.m4a",
        .startNode = {.blue = E, .red = C, .orange = D, .pink = A, .green = B},
        .startZ = board::everyCar(10),
        .restZ = 10,
        .trackPieces = {
            // image         x    y    z  scale x, y  rotation
            {"track3_6.png", 256, 462, 6, 0.8f, 0.8f},
            {"track3_7.png", 510, 470, 6, 0.8f, 0.8f},
            {"track3_5.png", 382, 530, 8, 0.9f, 0.9f},
            {"track3_4.png", 513, 593, 3, 0.8f, 0.8f},
            {"track3_3.png", 260, 606, 3, 0.8f, 0.8f},
            {"track2_1.png", 372, 675, 4, 0.8f, 0.8f},
            {"track2_1.png", 372, 405, 7, 0.8f, 0.8f},
            {"track3.png",   140, 540, 2, 0.8f, 0.8f},
            {"track3.png",   620, 540, 2, 0.8f, 0.8f},
        },
        .roads = {
            //     there: turn, driveZ                                            back: turn, driveZ
            {A, B, Way( 180, 2).except(blue, 3).except(red, 4).except(orange, 4), Way(   0, 2).except(red, 4)},
            {A, C, Way(-150, 3),                                                  Way(  30, 3)},
            // Blue too: at 6 it would drive from A to E under the picture of this road, which stands at 7.
            {A, E, Way( -90, 7),                                                  Way(  90, 7)},
            {B, D, Way( -90, 7),                                                  Way(  90, 7)},
            {B, H, Way( -30, 6),                                                  Way( 150, 6)},
            {C, E, Way( -30, 3),                                                  Way( 150, 3)},
            {C, H, Way(   0, none),                                               Way( 180, none)},
            {D, E, Way(   0, 2),                                                  Way( 180, 2)},
            {D, H, Way(  30, 6),                                                  Way(-150, 6)},
        },
    });
    // clang-format on
};
