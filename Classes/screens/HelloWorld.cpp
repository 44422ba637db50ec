/*
 * Builds the title menu and answers its touches, buttons and timer. buildscreen lays the pictures
 * from back to front, starts their looping animations and plays the jingle, which closes a lock
 * that the repeating timer opens again. A touch on the title picture lets the jingle replay while
 * that lock is open, and one on the share icon hides the controls, saves a picture of the layer
 * and offers it. The pictures to preload are listed apart from the building code, so a picture
 * added to one belongs in the other too.
 */
#include "Classes/screens/HelloWorld.h"

#include "Classes/screens/help.h"
#include "Classes/screens/sceneOfLevel.h"
#include "Classes/shell/Language.h"
#include "Classes/shell/SoundState.h"
#include "Classes/shell/demoClass.h"
#include "Classes/toolkit/QelActions.h"
#include "Classes/toolkit/QelEasings.h"
#include "Classes/toolkit/QelNavigation.h"
#include "Classes/toolkit/QelSound.h"
#include "Classes/toolkit/QelTimer.h"

namespace {

constexpr Localised<const char*> titlePicture{"maintitle.png", "Spanish.png", "Russian.png", "Japanese.png"};
constexpr float shareIconScale = 0.6f;
constexpr const char* shareSound = "touch-sound.m4a";
constexpr const char* jingle = "velmora.mp3";

// Of the display language when the title was last built, which it will most likely be at the next: only a screen
// that is being built asks for the language.
const char* lastTitlePicture = titlePicture.english;

// Used both when the button is built and after each switch, so that the two cannot show different
// pictures for the same state.
const char* soundPicture() {
    return tempsound == 0 ? "mainsoundon.png" : "mainsoundof.png";
}

// Takes a point in design units and stretches it here, so callers must not stretch it themselves.
engine::Action* moveTo(float duration, engine::Point design) {
    const engine::Point target = stretched(design);
    return QelMoveTo::applyMove(duration, target.x, target.y);
}

// The cloud crosses the sky, and comes in again from the left.
QelImage* addCloud(engine::Node* parent, const char* file, engine::Point start, float crossingTime) {
    QelImage* cloud = addPicture(parent, file, start);
    // The move of zero duration is the jump back to the left edge. The first crossing is slower
    // than the later ones, as it takes the same time from a nearer start: the first cloud covers
    // 800 units in 15 seconds, from 100 to 900, and after that 1100, from -200.
    cloud->applyAction(QelRepeatForever::applyRepeatForever(
        QelSequence::applySequence(moveTo(crossingTime, {900, start.y}), moveTo(0, {-200, start.y}), nullptr)));
    return cloud;
}

// Rolls in from beyond the edge, by an offset from its menu, and then pulses for some hours.
engine::Action* rollingIn(engine::Point offset) {
    // One pulse lasts 2 seconds, so the 10000 repeats below last 20000 seconds, about five and a
    // half hours.
    engine::Action* pulse = QelSequence::applySequence(QelScaleTo::applyScale(1, 0.8f * layoutScale()),
                                                       QelScaleTo::applyScale(1, layoutScale()), nullptr);
    // The roll and the pulse are in sequence, so the button does not change its size before it has
    // arrived.
    return QelSequence::applySequence(
        QelSpawn::applySpawn(moveTo(1, offset), QelRotateBy::applyRotate(1, 360), nullptr),
        QelRepeat::applyRepeat(pulse, 10000), nullptr);
}

} // namespace

void HelloWorld::addPictures(Pictures& pictures) {
    // The English title is listed as well because addTitle builds the picture with it before
    // changing to the display language. Both entries may name the same file.
    pictures.insert(pictures.end(), {"mainbg.png", "maincloud1.png", "maincloud2.png", "mainleftsideleaf.png",
                                     "mainrightsideleaf.png", titlePicture.english, lastTitlePicture, "mainplay.png",
                                     "mainsoundon.png", "mainsoundof.png", "mainHelp.png", "Share.png"});
    addParticlePictures(pictures, {"Galaxy.plist", "RightSideTree.plist", "LeftSideTree.plist"});
}

// Play opens level 1 and help opens its own screen, so these are the pictures that the next step
// can need.
void HelloWorld::addPicturesAhead(Pictures& pictures) {
    addPicturesOfLevel(1, pictures);
    help::addPictures(pictures);
}

bool HelloWorld::buildscreen() {
    setBackKeyEnabled(true);
    setTouchEnabled(true);
    demoClass::QelPromotion_ShowMoreButton();
    demoClass::QelPromotion_ShowHomeScreenPopup(true);

    addSky();
    addTitle();
    addButtons();
    rightTreeParticles = addParticles(this, "RightSideTree.plist", {600, 1000});
    leftTreeParticles = addParticles(this, "LeftSideTree.plist", {100, 1000});
    shareIcon = addPicture(this, "Share.png", {100, 300}, {shareIconScale, shareIconScale});
    for (const char* sound : {jingle, shareSound})
        soundHolds.emplace_back(sound);

    playJingle();
    // The timer runs on regardless of when the jingle was played. A replay shortly before a tick
    // is therefore locked for less than a full period.
    QelTimer::QelSchedule(this, &HelloWorld::timertital, 2, QelTimer::forever, 3);
    return true;
}

void HelloWorld::addSky() {
    bgSprite = addPicture(this, "mainbg.png", canvasCentre);
    galaxyParticles = addParticles(this, "Galaxy.plist", canvasCentre);
    cloud1 = addCloud(this, "maincloud1.png", {100, 750}, 15);
    cloud2 = addCloud(this, "maincloud2.png", {400, 950}, 25);
    leftLeaf = addPicture(this, "mainleftsideleaf.png", {43, 990});
    rightLeaf = addPicture(this, "mainrightsideleaf.png", {700, 972});
}

void HelloWorld::addTitle() {
    titleImage = addPicture(this, titlePicture.english, {1500, 700}, stretched({0.8f, 0.8f}));
    // Remembered for addPictures, which thus need not ask for the language itself.
    lastTitlePicture = titlePicture.inDisplayLanguage();
    titleImage->imageChange(lastTitlePicture);
    // The slide changes only the position and the loop below only the scale, so both can run on
    // the title at once.
    titleImage->applyAction(QelEaseBackInOut::applyAction(moveTo(1, {384, 700})));
    titleImage->applyAction(QelRepeatForever::applyRepeatForever(QelSequence::applySequence(
        QelDelayTime::applyDelayTime(1.2f), QelScaleTo::applyScale(2.5f, 0.8f * layoutScale()),
        QelScaleTo::applyScale(2.5f, 0.9f * layoutScale()), nullptr)));
}

void HelloWorld::addButtons() {
    std::tie(playItem, playMenu) = addButton(this, "mainplay.png", {384, 350}, this, &HelloWorld::onclickplay);
    playItem->applyAction(beckoning(0.9f));
    std::tie(soundItem, soundMenu) = addButton(this, soundPicture(), {1500, 300}, this, &HelloWorld::onclicksound);
    // The offset counts from the menu's place: 1500 - 850 brings the button to x 650. The help
    // button likewise rises from -300 to 150.
    soundItem->applyAction(rollingIn({-850, 0}));
    std::tie(helpItem, helpMenu) = addButton(this, "mainHelp.png", {520, -300}, this, &HelloWorld::onclickhelp);
    helpItem->applyAction(rollingIn({0, 450}));
}

void HelloWorld::onclickplay(engine::Object* /*sender*/) {
    QelSound::playEffect(buttonClick);
    QelNavigation::presentView(sceneOfLevel(1), MoveInFromBottom, 0.5f);
}

void HelloWorld::onclickhelp(engine::Object* /*sender*/) {
    QelSound::playEffect(buttonClick);
    QelNavigation::presentView(help::scene(), MoveInFromBottom, 0.5f);
}

void HelloWorld::onclicksound(engine::Object* /*sender*/) {
    switchSound();
    // Comes after the switch, because soundPicture reads the current state.
    soundItem->changeNormalImage(soundPicture());
}

bool HelloWorld::touchBegan(const engine::Touch& touch) {
    const engine::Point location = locationIn(this, touch);
    if (titleImage->bounds().contains(location))
        titleTouched = 1;
    // The layer's own timeline serves as the lock of the share icon. Another action run on the
    // layer itself, rather than on one of its pictures, would block the icon too.
    if (shareIcon->bounds().contains(location) && timeline().actionCount() == 0)
        share();
    return false;
}

void HelloWorld::touchEnded(const engine::Touch& /*touch*/) {
    if (titleTouched == 1 && titleSoundLock == 0)
        playJingle();
}

void HelloWorld::backKeyPressed() {
    demoClass::getInstance();
}

// Closes the lock with each play, including the one from buildscreen, so a touch cannot start the
// jingle over itself before the timer's next tick.
void HelloWorld::playJingle() {
    QelSound::playEffect(jingle);
    titleSoundLock = 1;
}

void HelloWorld::timertital(float /*elapsed*/) {
    titleSoundLock = 0;
}

void HelloWorld::share() {
    timeline().run(QelDelayTime::applyDelayTime(0.5f)); // while it runs, the icon takes no further touch
    // Ends at the scale with which the icon was built, so repeated taps do not change its size.
    shareIcon->applyAction(QelSequence::applySequence(QelScaleTo::applyScale(0.1f, 0.7f),
                                                      QelScaleTo::applyScale(0.1f, shareIconScale), nullptr));
    QelSound::playEffect(shareSound);

    // The picture is of this layer alone, so a squeeze of the scene does not show in it. It is offered only once it
    // is saved: a failed save would offer an older picture as if it were this one.
    hideControls(true);
    // Stays false both when there is no folder and when the save fails, so the two cases end in
    // the same notification.
    bool saved = false;
    if (const std::optional<engine::Path> folder = engine::host().writableDirectory()) {
        saved = engine::Engine::current().saveSnapshot(*this, *folder / screenshotFile);
    } else {
        engine::logError("The picture is not shared: there is no folder to save it in");
    }
    if (saved)
        demoClass::Open_Share_Sheet();
    else
        engine::Engine::current().notifications.post(screenshotNotSavedEvent);
    // Reached after a failed save as well; an early return above would leave the menu without its
    // controls.
    hideControls(false);
}

void HelloWorld::hideControls(bool hidden) {
    shareIcon->applyHidden(hidden);
    for (QelButton* menu : {soundMenu, playMenu, helpMenu})
        menu->applyHidden(hidden);
}
