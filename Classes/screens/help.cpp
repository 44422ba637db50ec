/*
 * Shows a help picture, two instruction lines in the display language and an animated picture that
 * leads back to the title. The way back is split over two touch events: touchBegan does the hit
 * test and sets backTouched, and touchEnded acts on that flag without testing the position again,
 * then clears it.
 */
#include "Classes/screens/help.h"

#include "Classes/screens/HelloWorld.h"
#include "Classes/shell/Language.h"
#include "Classes/shell/SoundState.h"
#include "Classes/toolkit/QelNavigation.h"
#include "Classes/toolkit/QelSound.h"

namespace {

struct Instruction {
    const char *lineOne, *lineTwo;
    int size;
    float y; // of the first line
};

// The rows must stay in the order of Localised's members: English, Spanish, Russian, Japanese.
constexpr Localised<Instruction> instructions{
    {"Drive each car to,", "it's own parking zone.", 40, 210},
    {"Conduce cada coche para,", "es zona de aparcamiento propio.", 37, 200},
    {"Привод каждого автомобиля, чтобы,", "свой собственный зоны парковки.", 30, 200},
    {"にそれぞれの車を運転し,", "それは自身のパーキングゾーンです。", 35, 200},
};
constexpr float lineSpacing = 50;
constexpr const char* helpPicture = "Help_ipad.png";
constexpr const char* backPicture = "shareback.png";

} // namespace

void help::addPictures(Pictures& pictures) {
    pictures.insert(pictures.end(), {helpPicture, backPicture});
}

void help::addPicturesAhead(Pictures& pictures) {
    HelloWorld::addPictures(pictures);
}

bool help::buildscreen() {
    setBackKeyEnabled(true);
    setTouchEnabled(true);
    bgSprite = addPicture(this, helpPicture, canvasCentre, uniform());
    backImage = addPicture(this, backPicture, {650, 900});
    backImage->applyAction(beckoning(0.8f));

    const Instruction& instruction = instructions.inDisplayLanguage();
    const auto addLine = [&](const char* text, float y) {
        engine::Label* line = addLabel(this, text, {roundedFace, instruction.size}, {canvasCentre.x, y}, {255, 0, 0});
        line->setZ(1);
        return line;
    };
    lineOne = addLine(instruction.lineOne, instruction.y);
    // Y grows upwards, so the second line is the lower one: 210 - 50 = 160 in English, 150 in the
    // other languages.
    lineTwo = addLine(instruction.lineTwo, instruction.y - lineSpacing);
    return true;
}

bool help::touchBegan(const engine::Touch& touch) {
    if (backImage->bounds().contains(locationIn(this, touch)))
        backTouched = 1;
    return false;
}

void help::touchEnded(const engine::Touch& /*touch*/) {
    if (backTouched != 1)
        return;
    // While the game is muted tempsound is 1 and the click is not even started, whereas
    // levelcomplated plays it regardless.
    if (tempsound != 1)
        QelSound::playEffect(buttonClick);
    QelNavigation::presentView(HelloWorld::scene(), MoveInFromBottom, 0.5f);
    backTouched = 0;
}
