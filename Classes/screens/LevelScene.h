#pragma once

#include "Classes/level/LevelData.h"
#include "Classes/screens/Screen.h"
#include "Classes/toolkit/QelSound.h"

#include <vector>

// All that a level does. The state of the puzzle is the state of its pictures: a car is on the node where its picture
// stands, may drive the way that its picture faces, and the empty node is where the hidden marker lies.
class LevelScene : public engine::Layer {
public:
    // The data must outlive the level.
    explicit LevelScene(const LevelData& data) : data_(data) {}

    bool buildscreen();

    // What a level shows as it opens, which is all that the screens before it preload; what it shows only at its win,
    // which it has seconds to preload itself. It leads to the level-complete screen, or home.
    static void addPicturesOf(const LevelData& data, Pictures& pictures);
    static void addWinPictures(Pictures& pictures);
    static void addPicturesAhead(Pictures& pictures);

    bool touchBegan(const engine::Touch& touch) override;
    void touchMoved(const engine::Touch& touch) override;
    void touchEnded(const engine::Touch& touch) override;
    void backKeyPressed() override { returnToTitle(); }

    const LevelData& levelData() const { return data_; }
    QelImage& picture(board::Car car) const;
    bool isOn(board::Car car, board::Node node) const;

private:
    void addBoard();
    void trackpos(); // lays the roads
    void carpos();   // parks the cars

    void noteTouch(const engine::Touch& touch);
    void tap(board::Car car);
    bool allows(const MoveRule& rule, board::Car car) const;
    void drive(const MoveRule& rule, board::Car car);
    bool isMarkedEmpty(board::Node node) const;

    void nametimer();               // plays the sound of a drive
    void settouch(float elapsed);   // opens the tap lock
    void rotatecar(float elapsed);  // the turn pass: cars next to the empty node turn to face it
    void checkcar(float elapsed);   // the win check
    void timertital(float elapsed); // plays the praise clip
    void navigate(float elapsed);   // leaves for the level-complete screen

    const LevelData& data_;
    // Its sounds, from the level's building to its end, so that they are ready at the touch, the drive and the win.
    std::vector<QelEffectHold> soundHolds;

    QelImage* bgSprite = nullptr;
    FixedList<QelImage*, maxRoads> trackSprites;
    QelImage *redZone = nullptr, *blueZone = nullptr, *greenZone = nullptr, *pinkZone = nullptr, *orangeZone = nullptr;
    QelImage *hubTrack = nullptr, *emptyMarker = nullptr;
    QelImage *redCar = nullptr, *blueCar = nullptr, *pinkCar = nullptr, *orangeCar = nullptr, *greenCar = nullptr;
    engine::Node* finishParticle = nullptr;
    engine::Label* levelLabel = nullptr;

    std::optional<board::Car> touchedCar; // the car on which the current touch began
    engine::Point touchLocation;
};
