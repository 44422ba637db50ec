/*
 * Plays one level from its data: places the pictures, turns taps into drives and watches for the
 * win. A touch that begins on a car becomes a tap when it ends; the tap looks for a move rule that
 * fits the car's place and facing, and drive then animates the car, moves the hidden marker to the
 * node it leaves and schedules the turn pass. That pass turns the neighbours of the empty node,
 * which sets up the next tap. Meanwhile the win check compares the cars' places with their goals,
 * and on success stops itself and schedules the praise and the next screen.
 */
#include "Classes/screens/LevelScene.h"

#include "Classes/screens/HelloWorld.h"
#include "Classes/screens/SettingButton.h"
#include "Classes/screens/levelcomplated.h"
#include "Classes/shell/LevelNumbers.h"
#include "Classes/shell/demoClass.h"
#include "Classes/toolkit/QelActions.h"
#include "Classes/toolkit/QelNavigation.h"
#include "Classes/toolkit/QelSound.h"
#include "Classes/toolkit/QelTimer.h"

#include <algorithm>
#include <utility>

using board::Car;

namespace {

constexpr int boardZ = 1;
constexpr int finishZ = 10;
constexpr int overlayZ = 10001;
constexpr float zoneScale = 0.8f;

constexpr const char* boardPicture = "Backgroun.png";
constexpr const char* hubPicture = "Defaulttrack1.png";
constexpr const char* finishParticles = "PressView_Finish1Par.plist";
constexpr const char* touchSound = "Button.mp3";
constexpr const char* driveSound = "car.mp3";
constexpr const char* winSound = "Level Complete.mp3";
// These lists are positional, in PerCar's order: blue, red, orange, pink, green. A swapped entry
// still compiles and gives a car the wrong picture.
constexpr board::PerCar<const char*> zonePictures{"track1Blue.png", "track1red.png", "track1Orange.png",
                                                  "track1Pink.png", "track1Green.png"};
constexpr board::PerCar<const char*> carPictures{"mainBlue.png", "mainRed.png", "mainOrange.png", "mainPink.png",
                                                 "mainGreen.png"};

constexpr board::PerCar<const char*> tapLogPrefix{" Blue Car", " Red Car", "Orange Car== ", " Pink Car", " Green Car"};

} // namespace

void LevelScene::addPicturesOf(const LevelData& data, Pictures& pictures) {
    pictures.emplace_back(boardPicture);
    pictures.emplace_back(hubPicture);
    for (const Car car : board::cars)
        pictures.insert(pictures.end(), {zonePictures[car], carPictures[car]});
    // A piece used twice in a level, such as track8.png in level 10, is listed twice.
    for (const TrackPiece& piece : data.trackPieces)
        pictures.emplace_back(piece.image);
    SettingButton::addPictures(pictures);
}

void LevelScene::addWinPictures(Pictures& pictures) {
    addParticlePictures(pictures, {finishParticles});
}

// The level-complete screen follows only a win, which has them preloaded while it is celebrated.
void LevelScene::addPicturesAhead(Pictures& pictures) {
    addWinPictures(pictures);
    HelloWorld::addPictures(pictures);
}

bool LevelScene::buildscreen() {
    if (data_.hidesPromotion) {
        demoClass::QelPromotion_HideMoreButton();
        demoClass::QelPromotion_ShowHomeScreenPopup(false);
    }
    setBackKeyEnabled(true);
    setTouchEnabled(true);
    reply = data_.levelNumber;
    for (const char* sound : {touchSound, driveSound, winSound, data_.praiseClip})
        soundHolds.emplace_back(sound);
    add(SettingButton::create(), overlayZ);

    addBoard();
    trackpos();
    carpos();
    // The marker starts on H, so this first pass turns the cars next to the hub. It also lifts the
    // cars from startZ to restZ: in level 3 the red car goes from 5 to 6. It needs the marker and
    // the cars, which are built above.
    QelTimer::QelScheduleOnce(this, &LevelScene::rotatecar, 0);
    QelTimer::QelSchedule(this, &LevelScene::checkcar);

    levelLabel =
        addLabel(this, std::to_string(data_.levelNumber), {roundedFace, 60}, board::markerSpot(board::Node::H), {});
    levelLabel->setZ(boardZ);
    return true;
}

void LevelScene::addBoard() {
    const auto addPlace = [this](const char* file, board::Node node) {
        QelImage* place = addPicture(this, file, board::markerSpot(node), uniform(zoneScale));
        place->setZ(boardZ);
        return place;
    };
    const auto addZone = [&](Car car) { return addPlace(zonePictures[car], board::goal[car]); };
    bgSprite = addPicture(this, boardPicture, canvasCentre);
    blueZone = addZone(Car::blue);
    redZone = addZone(Car::red);
    greenZone = addZone(Car::green);
    pinkZone = addZone(Car::pink);
    orangeZone = addZone(Car::orange);
    hubTrack = addPlace(hubPicture, board::Node::H);
    // The marker shares the hub's picture and spot but stays hidden: only its position matters, as
    // the record of which node is empty.
    emptyMarker = addPlace(hubPicture, board::Node::H);
    emptyMarker->applyHidden(true);
}

void LevelScene::trackpos() {
    for (const TrackPiece& piece : data_.trackPieces) {
        QelImage* road = addPicture(this, piece.image, {piece.x, piece.y}, stretched({piece.scaleX, piece.scaleY}));
        road->applyRotation(piece.rotation);
        road->setZ(piece.z);
        // The list has room for maxRoads entries, which bounds the number of track pieces in a
        // level.
        trackSprites.add(road);
    }
}

void LevelScene::carpos() {
    const auto addCar = [this](Car car) {
        QelImage* image = addPicture(this, carPictures[car], board::carSpot(data_.startNode[car]), uniform());
        image->setZ(data_.startZ[car]);
        return image;
    };
    blueCar = addCar(Car::blue);
    pinkCar = addCar(Car::pink);
    orangeCar = addCar(Car::orange);
    redCar = addCar(Car::red);
    greenCar = addCar(Car::green);
}

// The order of this list must match PerCar's, which differs from the order in which carpos builds
// the cars. Valid only after carpos, since the pointers are null until then.
QelImage& LevelScene::picture(Car car) const {
    return *board::PerCar<QelImage*>{blueCar, redCar, orangeCar, pinkCar, greenCar}[car];
}

// The tolerance applies to each axis separately and is measured after stretching, so the area is a
// square on the screen. A driving car is on no node while it is outside these squares.
bool LevelScene::isOn(Car car, board::Node node) const {
    const engine::Point offset = picture(car).fetchPosition() - stretched(board::carSpot(node));
    return std::abs(offset.x) <= board::nodeTolerance && std::abs(offset.y) <= board::nodeTolerance;
}

// Exact equality works here because the marker is never animated: it is placed at once, from the
// same stretched spot that is compared.
bool LevelScene::isMarkedEmpty(board::Node node) const {
    return emptyMarker->fetchPosition() == stretched(board::markerSpot(node));
}

void LevelScene::noteTouch(const engine::Touch& touch) {
    touchLocation = locationIn(this, touch);
    engine::logDebug("location X== %f", touchLocation.x);
    engine::logDebug("location Y== %f", touchLocation.y);
}

bool LevelScene::touchBegan(const engine::Touch& touch) {
    noteTouch(touch);
    for (const Car car : board::cars) {
        // Where two cars overlap, the first in the order of board::cars takes the touch.
        if (picture(car).bounds().contains(touchLocation)) {
            QelSound::playEffect(touchSound);
            touchedCar = car;
            break;
        }
    }
    return false;
}

void LevelScene::touchMoved(const engine::Touch& touch) {
    noteTouch(touch);
}

// A tap belongs to the car on which the touch began, wherever it ends.
void LevelScene::touchEnded(const engine::Touch& touch) {
    touchLocation = locationIn(this, touch);
    // The exchange clears the car as it reads it, so one touch cannot count as two taps.
    if (const std::optional<Car> car = std::exchange(touchedCar, std::nullopt))
        tap(*car);
}

void LevelScene::tap(Car car) {
    // The lock closes even if the car turns out to have no move, so a vain tap also costs
    // tapLockTime.
    setTouchEnabled(false);
    QelTimer::QelScheduleOnce(this, &LevelScene::settouch, board::tapLockTime);
    engine::logDebug("%s%f", tapLogPrefix[car], picture(car).fetchRotation());

    // The first fitting rule wins, so the order of moveRules matters if more than one fits.
    const MoveRule* rule = std::find_if(data_.moveRules.begin(), data_.moveRules.end(),
                                        [&](const MoveRule& candidate) { return allows(candidate, car); });
    if (rule != data_.moveRules.end())
        drive(*rule, car);
}

// The facing must match exactly. A car in the middle of a turn has an angle in between and
// normally fits no rule until the turn is done.
bool LevelScene::allows(const MoveRule& rule, Car car) const {
    return isOn(car, rule.from) && (!rule.needsMarker || isMarkedEmpty(rule.to)) &&
           picture(car).fetchRotation() == rule.facing;
}

void LevelScene::drive(const MoveRule& rule, Car car) {
    nametimer();
    QelImage& mover = picture(car);
    // A rule without a driveZ for this car leaves its z as it is. Level 10's road from E to H
    // gives 2 to the cars except orange, which has none.
    if (const DriveZ z = rule.driveZ[car])
        mover.setZ(*z);
    const engine::Point destination = stretched(board::carSpot(rule.to));
    // Drops a turn that is running or still waiting, such as a delayed follow-up, which would
    // otherwise rotate the car during its drive.
    mover.timeline().stopActions();
    // On arrival the car turns to the negative of the angle it drove with: a facing of 55 ends at
    // -55.
    mover.applyAction(QelSequence::applySequence(QelMoveTo::applyMove(board::moveTime, destination.x, destination.y),
                                                 QelRotateTo::applyRotate(board::closingTurnTime, -rule.facing),
                                                 nullptr));

    // The node counts as empty from the start of the drive, not from its end. The spot is
    // stretched here because setPosition, unlike addPicture, is given screen coordinates.
    emptyMarker->setPosition(stretched(board::markerSpot(rule.from)));
    // A pass still pending from an earlier drive is dropped, so that the delay counts from the
    // latest one.
    QelTimer::QelUnschedule(this, &LevelScene::rotatecar);
    QelTimer::QelScheduleOnce(this, &LevelScene::rotatecar, board::turnPassDelay);

    // The one drive of the game that is traced.
    if (data_.levelNumber == 1 && car == Car::orange && rule.from == board::Node::E && rule.to == board::Node::B) {
        engine::logDebug("X===%f", mover.fetchPositionX());
        engine::logDebug("Y===%f", mover.fetchPositionY());
    }

    // The driving car is left out because it still stands on its start node at this moment, its
    // move having only just been queued.
    for (const FollowUp& followUp : rule.followUps)
        for (const Car other : board::cars)
            if (other != car && isOn(other, followUp.node))
                picture(other).applyAction(QelSequence::applySequence(
                    QelDelayTime::applyDelayTime(board::followUpDelay),
                    QelRotateTo::applyRotate(board::followUpTurnTime, followUp.angle), nullptr));
}

void LevelScene::nametimer() {
    QelSound::playEffect(driveSound);
}

void LevelScene::settouch(float /*elapsed*/) {
    setTouchEnabled(true);
}

void LevelScene::rotatecar(float /*elapsed*/) {
    engine::logDebug("X== %f", emptyMarker->fetchPositionX());
    engine::logDebug("X== %f", emptyMarker->fetchPositionY());
    // Undoes the z that a drive gave its car, for use on that road alone.
    for (const Car car : board::cars)
        picture(car).setZ(data_.restZ);

    for (const TurnEntry& entry : data_.turnTable) {
        for (const Car car : board::cars) {
            if (isMarkedEmpty(entry.emptyNode) && isOn(car, entry.node)) {
                // Ends a closing turn that is still under way, so that two rotations do not
                // compete for the final angle.
                picture(car).timeline().stopActions();
                picture(car).applyAction(QelRotateTo::applyRotate(board::turnPassTurnTime, entry.angle));
            }
        }
    }
}

// Only the places count, not the facings. Because of the tolerance in isOn, the win can come
// slightly before the last car has stopped.
void LevelScene::checkcar(float /*elapsed*/) {
    if (!std::all_of(board::cars.begin(), board::cars.end(), [this](Car car) { return isOn(car, board::goal[car]); }))
        return;
    finishParticle = addParticles(this, finishParticles, canvasCentre);
    finishParticle->setZ(finishZ);

    // The winning tap's unlock is still pending, and would let a car be driven out of the won board.
    setTouchEnabled(false);
    QelTimer::QelUnschedule(this, &LevelScene::settouch);
    // Without this the cars, still on their goals, would win again at the next check, with another
    // sound and another set of timers.
    QelTimer::QelUnschedule(this, &LevelScene::checkcar);

    QelTimer::QelScheduleOnce(this, &LevelScene::navigate, board::completeDelay);
    QelSound::playEffect(winSound);
    QelTimer::QelScheduleOnce(this, &LevelScene::timertital, board::praiseDelay);
    checkscreen = data_.nextLevel;

    // Uses the time until navigate to get the next screen's pictures ready.
    levelcomplated::keepPicturesForTheWin();
}

void LevelScene::timertital(float /*elapsed*/) {
    QelSound::playEffect(data_.praiseClip);
}

void LevelScene::navigate(float /*elapsed*/) {
    QelNavigation::presentView(levelcomplated::scene());
}
