#pragma once

#include "engine/core/Geometry.h"

#include <array>
#include <cstddef>

// What all twenty levels have in common. Positions are design points.
namespace board {

// The five parking zones, clockwise from the lower left, and the hub.
enum class Node { A, B, C, D, E, H };

// The values are the car ids.
enum class Car { blue = 1, red, orange, pink, green };

// In the order in which the turn pass looks for the empty one.
inline constexpr std::array nodes{Node::H, Node::C, Node::A, Node::D, Node::E, Node::B};

// In the order of the hit test.
inline constexpr std::array cars{Car::blue, Car::red, Car::orange, Car::pink, Car::green};

template <class Value>
struct PerCar {
    Value blue{}, red{}, orange{}, pink{}, green{};

    constexpr Value& operator[](Car car) { return this->*member(car); }
    constexpr const Value& operator[](Car car) const { return this->*member(car); }

private:
    static constexpr auto member(Car car) {
        constexpr std::array members{&PerCar::blue, &PerCar::red, &PerCar::orange, &PerCar::pink, &PerCar::green};
        return members[static_cast<std::size_t>(car) - 1];
    }
};

template <class Value>
constexpr PerCar<Value> everyCar(Value value) {
    return {value, value, value, value, value};
}

inline constexpr PerCar<Node> goal{Node::A, Node::B, Node::C, Node::E, Node::D};

// Where a car stands on a node.
constexpr engine::Point carSpot(Node node) {
    constexpr std::array<engine::Point, 6> spots{
        {{140, 400}, {140, 680}, {384, 800}, {620, 680}, {620, 400}, {384, 250}}};
    return spots[static_cast<std::size_t>(node)];
}

// Where a node's picture lies, and the empty-node marker while the node is empty.
constexpr engine::Point markerSpot(Node node) {
    constexpr std::array<engine::Point, 6> spots{
        {{150, 400}, {150, 670}, {384, 800}, {620, 670}, {620, 400}, {384, 250}}};
    return spots[static_cast<std::size_t>(node)];
}

// A car is on a node while neither coordinate is further than this from the node's car spot.
inline constexpr float nodeTolerance = 5;

// Seconds. A move is over, and the next cars face the empty node, before the tap lock opens.
inline constexpr float tapLockTime = 2.1f;
inline constexpr float moveTime = 1.0f;
inline constexpr float closingTurnTime = 0.5f;
inline constexpr float followUpDelay = 1.0f;
inline constexpr float followUpTurnTime = 0.5f;
inline constexpr float turnPassDelay = 1.7f;
inline constexpr float turnPassTurnTime = 0.2f;
inline constexpr float praiseDelay = 1.0f;
inline constexpr float completeDelay = 2.5f;

} // namespace board
