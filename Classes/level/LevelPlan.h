#pragma once

#include "Classes/level/LevelData.h"

// One direction of a road: the turn by which a car at rest faces along it, and the z order at which it drives.
struct Way {
    constexpr Way() = default;
    constexpr Way(float turn, DriveZ z)
        : turn(turn), driveZ(board::everyCar(z)), needsMarker(turn == 0 || turn == 180) {}

    // One car drives at another z order than the rest.
    constexpr Way except(board::Car car, DriveZ z) const {
        Way way = *this;
        way.driveZ[car] = z;
        return way;
    }

    // Overrides the rule that exactly the straight up and straight down ways test the marker.
    constexpr Way withMarkerTest(bool tested) const {
        Way way = *this;
        way.needsMarker = tested;
        return way;
    }

    // The turn pass leaves the car alone, where it would otherwise stop it and turn it by 0.
    constexpr Way withoutTurnEntry() const {
        Way way = *this;
        way.hasTurnEntry = false;
        return way;
    }

    float turn = 0;
    board::PerCar<DriveZ> driveZ;
    bool needsMarker = false;
    bool hasTurnEntry = true;
};

struct Road {
    board::Node first{}, second{};
    Way there, back; // first to second, second to first
};

// A level as it is written down: every fact once.
struct LevelPlan {
    int levelNumber = 0;
    const char* praiseClip = nullptr;
    board::PerCar<board::Node> startNode;
    board::PerCar<int> startZ;
    int restZ = 0;
    FixedList<TrackPiece, maxRoads> trackPieces;
    FixedList<Road, maxRoads> roads;
};

namespace derivation {

// Not constexpr, so that the compiler stops at a contradiction and shows the line that names it.
inline void contradiction(const char* /*what*/) {}

struct DirectedRoad {
    board::Node from{}, to{};
    Way way;
};
using DirectedRoads = FixedList<DirectedRoad, 2 * maxRoads>;

constexpr DirectedRoads bothDirections(const LevelPlan& plan) {
    DirectedRoads result;
    for (const Road& road : plan.roads) {
        result.add({road.first, road.second, road.there});
        result.add({road.second, road.first, road.back});
    }
    return result;
}

constexpr void checkCars(const LevelPlan& plan) {
    for (const board::Car car : board::cars) {
        if (plan.startNode[car] == board::Node::H)
            contradiction("a car starts on the hub");
        for (const board::Car other : board::cars)
            if (other != car && plan.startNode[other] == plan.startNode[car])
                contradiction("two cars start on one node");
    }
}

constexpr void checkRoads(const DirectedRoads& roads) {
    for (const DirectedRoad& road : roads) {
        if (road.way.turn == 0 && !road.way.needsMarker)
            contradiction("a car at rest could drive onto a taken node");
        if (road.way.turn != 0 && !road.way.hasTurnEntry)
            contradiction("no car would ever face along this road");
        for (const DirectedRoad& other : roads) {
            if (&other == &road || other.from != road.from)
                continue;
            if (other.to == road.to)
                contradiction("a road is listed twice");
            if (other.way.turn == road.way.turn)
                contradiction("two roads leave one node with the same facing");
        }
    }
}

constexpr MoveRule ruleFor(const DirectedRoad& road, const DirectedRoads& roads) {
    MoveRule rule{road.from, road.to, road.way.turn, road.way.needsMarker, road.way.driveZ, {}};
    for (const DirectedRoad& other : roads)
        if (other.to == road.to && other.from != road.from && other.way.turn != 0)
            rule.followUps.add({other.from, -other.way.turn});
    return rule;
}

} // namespace derivation

// Works out the turn table, the move rules and their follow-ups. Initialise a constexpr variable with the result:
// a plan that contradicts itself then does not compile.
constexpr LevelData deriveLevel(const LevelPlan& plan) {
    const derivation::DirectedRoads roads = derivation::bothDirections(plan);
    derivation::checkCars(plan);
    derivation::checkRoads(roads);

    LevelData data{.levelNumber = plan.levelNumber,
                   .nextLevel = plan.levelNumber + 1,
                   .hidesPromotion = plan.levelNumber > 1,
                   .praiseClip = plan.praiseClip,
                   .startNode = plan.startNode,
                   .startZ = plan.startZ,
                   .restZ = plan.restZ,
                   .trackPieces = plan.trackPieces,
                   .turnTable = {},
                   .moveRules = {}};
    for (const board::Node node : board::nodes) {
        for (const derivation::DirectedRoad& road : roads) {
            if (road.to == node && road.way.hasTurnEntry)
                data.turnTable.add({node, road.from, road.way.turn});
            if (road.from == node)
                data.moveRules.add(derivation::ruleFor(road, roads));
        }
    }
    return data;
}
