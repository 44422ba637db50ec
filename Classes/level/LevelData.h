#pragma once

#include "Classes/level/Board.h"
#include "Classes/level/FixedList.h"

#include <optional>

// Angles are degrees, clockwise. A car at rest has rotation 0 and faces the bottom of the canvas.

inline constexpr std::size_t maxRoads = 14;

// One road picture.
struct TrackPiece {
    const char* image = nullptr;
    float x = 0, y = 0;
    int z = 0;
    float scaleX = 1, scaleY = 1;
    float rotation = 0;
};

// While emptyNode is empty, a car on node turns by angle to face it.
struct TurnEntry {
    board::Node emptyNode{}, node{};
    float angle = 0;
};

// A car on node, which faced the place that has just been taken, turns back by angle.
struct FollowUp {
    board::Node node{};
    float angle = 0;
};

// A car's z order while it drives; without a value it keeps the one that it has.
using DriveZ = std::optional<int>;

// A tapped car on `from` whose rotation is exactly `facing` drives to `to`.
struct MoveRule {
    board::Node from{}, to{};
    float facing = 0;
    bool needsMarker = false; // `to` must be marked as empty, too
    board::PerCar<DriveZ> driveZ;
    FixedList<FollowUp, 4> followUps;
};

// All that one level adds to LevelScene. deriveLevel makes it from a LevelPlan.
struct LevelData {
    int levelNumber = 0;
    int nextLevel = 0;
    bool hidesPromotion = false;
    const char* praiseClip = nullptr;
    board::PerCar<board::Node> startNode;
    board::PerCar<int> startZ;
    int restZ = 0;
    FixedList<TrackPiece, maxRoads> trackPieces;
    FixedList<TurnEntry, 2 * maxRoads> turnTable;
    FixedList<MoveRule, 2 * maxRoads> moveRules;
};
