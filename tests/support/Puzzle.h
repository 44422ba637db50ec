#pragma once

#include "Classes/screens/LevelScene.h"

#include <algorithm>
#include <deque>
#include <map>

// The puzzle of a level by itself, without angles, pictures or time: a car may go wherever a road leads to the empty
// node.
class Puzzle {
public:
    // The node of each car, in the order of board::cars.
    using Placement = std::array<board::Node, 5>;

    explicit Puzzle(const LevelData& data) : data_(data) {
        // Every move can be taken back, so a search from the goal finds the way to it from everywhere.
        const Placement goal = placementOf(board::goal);
        movesToWin_[goal] = 0;
        for (std::deque<Placement> open{goal}; !open.empty(); open.pop_front())
            for (const board::Car car : board::cars)
                if (const auto next = after(open.front(), car);
                    next && movesToWin_.emplace(*next, movesToWin_[open.front()] + 1).second)
                    open.push_back(*next);
    }

    static Placement placementOf(const board::PerCar<board::Node>& nodes) {
        return {nodes.blue, nodes.red, nodes.orange, nodes.pink, nodes.green};
    }

    // Nothing unless every car stands exactly on a node.
    static std::optional<Placement> placementOf(const LevelScene& level) {
        Placement placement{};
        for (const board::Car car : board::cars) {
            const auto* node = std::find_if(board::nodes.begin(), board::nodes.end(), [&](board::Node candidate) {
                return level.picture(car).position() == board::carSpot(candidate);
            });
            if (node == board::nodes.end())
                return std::nullopt;
            placement[indexOf(car)] = *node;
        }
        return placement;
    }

    static std::size_t indexOf(board::Car car) { return static_cast<std::size_t>(car) - 1; }

    // The road from the car to the empty node, or null.
    const MoveRule* wayOut(const Placement& placement, board::Car car) const {
        for (const MoveRule& rule : data_.moveRules)
            if (rule.from == placement[indexOf(car)] && std::count(placement.begin(), placement.end(), rule.to) == 0)
                return &rule;
        return nullptr;
    }

    std::optional<Placement> after(Placement placement, board::Car car) const {
        const MoveRule* rule = wayOut(placement, car);
        if (!rule)
            return std::nullopt;
        placement[indexOf(car)] = rule->to;
        return placement;
    }

    // Whether the cars are on nodes of their own, and exactly those with a way out face along it.
    bool isAtRest(const LevelScene& level) const {
        const auto placement = placementOf(level);
        return placement && movesToWin_.contains(*placement) &&
               std::all_of(board::cars.begin(), board::cars.end(), [&](board::Car car) {
                   const MoveRule* rule = wayOut(*placement, car);
                   return level.picture(car).rotation() == (rule ? rule->facing : 0);
               });
    }

    int movesToWin(const Placement& placement) const { return movesToWin_.at(placement); }

    // The cars to tap, in order, for a shortest win.
    std::vector<board::Car> solution(Placement placement) const {
        std::vector<board::Car> taps;
        while (movesToWin(placement) > 0) {
            for (const board::Car car : board::cars) {
                if (const auto next = after(placement, car); next && movesToWin(*next) < movesToWin(placement)) {
                    taps.push_back(car);
                    placement = *next;
                }
            }
        }
        return taps;
    }

private:
    const LevelData& data_;
    std::map<Placement, int> movesToWin_;
};
