#pragma once

#include "Classes/level/LevelPlan.h"
#include "Classes/screens/LevelScene.h"

// Makes a level of a class that has nothing but a static `data`.
template <class Derived>
class Level : public Screen<Derived, LevelScene> {
public:
    Level() : Screen<Derived, LevelScene>(Derived::data) {}

    static void addPictures(Pictures& pictures) { LevelScene::addPicturesOf(Derived::data, pictures); }

protected:
    // The words of the tables.
    using enum board::Node;
    using enum board::Car;
    static constexpr DriveZ none = std::nullopt;
};
