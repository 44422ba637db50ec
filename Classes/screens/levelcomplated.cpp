/*
 * Celebrates a won level: a still background, and over it a layer that grows with the caption and
 * the buttons. checkscreen decides whether there is a next button, where the home button stands,
 * which pictures are kept and where the next button leads. It is read afresh at each of these
 * points, so it must have its new value before keepPicturesForTheWin or buildscreen runs, and keep
 * it while the screen is up.
 */
#include "Classes/screens/levelcomplated.h"

#include "Classes/screens/HelloWorld.h"
#include "Classes/screens/sceneOfLevel.h"
#include "Classes/shell/Language.h"
#include "Classes/shell/LevelNumbers.h"
#include "Classes/shell/SoundState.h"
#include "Classes/shell/demoClass.h"
#include "Classes/toolkit/QelActions.h"
#include "Classes/toolkit/QelNavigation.h"
#include "Classes/toolkit/QelSound.h"

#include <algorithm>
#include <iterator>
#include <set>

namespace {

struct Caption {
    const char* text;
    int size;
};

constexpr Localised<Caption> captions{
    {"Level Completed", 60},
    {"nivel completado", 60},
    {"завершено уровень", 50},
    {"レベル完成", 60},
};
constexpr const char* backgroundPicture = "levelbg-ipad.png";
constexpr const char* homePicture = "Setting_home.png";
constexpr const char* nextPicture = "Setting_next.png";
constexpr float buttonY = 412;
constexpr int buttonZ = 30;

// The next button is there unless the last level was won, and leads to a level only if that is a later one.
bool hasNext() {
    return checkscreen != lastLevel + 1;
}

// sceneOfLevel and addPicturesOfLevel take numbers from 1 to lastLevel, so this check guards both.
// With checkscreen at 8 it passes; at 21 it fails and hasNext does too; at 0, the starting value,
// the next button shows but a tap only clicks.
bool nextLevelExists() {
    return checkscreen >= 2 && checkscreen <= lastLevel;
}

void addPicturesOfNextLevel(Pictures& pictures) {
    if (nextLevelExists())
        addPicturesOfLevel(checkscreen, pictures);
}

} // namespace

void levelcomplated::addPictures(Pictures& pictures) {
    pictures.insert(pictures.end(), {backgroundPicture, homePicture});
    if (hasNext())
        pictures.emplace_back(nextPicture);
}

void levelcomplated::addPicturesAhead(Pictures& pictures) {
    addPicturesOfNextLevel(pictures);
    HelloWorld::addPictures(pictures);
}

void levelcomplated::keepPicturesForTheWin() {
    Pictures pictures;
    addPictures(pictures);
    HelloWorld::addPictures(pictures);
    Pictures next;
    addPicturesOfNextLevel(next);
    // keepOnly also loads what the cache lacks, so the next level's names are first cut down to
    // those already held. If that level needs A and B and only A is held, A stays and B is left
    // for addPicturesAhead.
    const std::set<std::string> held = engine::textures().names();
    std::ranges::copy_if(next, std::back_inserter(pictures),
                         [&held](const std::string& name) { return held.contains(name); });
    engine::textures().keepOnly(pictures);
}

bool levelcomplated::buildscreen() {
    setBackKeyEnabled(true);
    setTouchEnabled(true);
    demoClass::ShowFullScreenAd();

    popLayer = QelLayer::layerAdd(this, 255, 255, 255, 0, size().width, size().height);
    popLayer->applyScale(0);
    // The background is added later, so the Z of 1 keeps this layer above it.
    popLayer->setZ(1);
    popLayer->applyAction(QelScaleTo::applyScale(0.2f, 1, 1));
    bgSprite = addPicture(this, backgroundPicture, canvasCentre);

    const Caption& caption = captions.inDisplayLanguage();
    captionLabel = addLabel(popLayer, caption.text, {"quarnet", caption.size}, {canvasCentre.x, 630}, {255, 255, 0});
    addButtons();
    return true;
}

void levelcomplated::addButtons() {
    std::tie(homeItem, homeMenu) = addButton(popLayer, homePicture, {hasNext() ? 280 : canvasCentre.x, buttonY}, this,
                                             &levelcomplated::onclickhome);
    homeMenu->setZ(buttonZ);
    if (hasNext()) {
        std::tie(nextItem, nextMenu) =
            addButton(popLayer, nextPicture, {480, buttonY}, this, &levelcomplated::onclicknext);
        nextMenu->setZ(buttonZ);
    }
}

void levelcomplated::onclicknext(engine::Object* /*sender*/) {
    QelSound::playEffect(buttonClick);
    if (nextLevelExists())
        QelNavigation::presentView(sceneOfLevel(checkscreen), MoveInFromBottom, 0.2f);
}

void levelcomplated::onclickhome(engine::Object* /*sender*/) {
    QelSound::playEffect(buttonClick);
    QelNavigation::presentView(HelloWorld::scene(), MoveInFromBottom, 0.2f);
}
