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
constexpr float buttonY = 412;
constexpr int buttonZ = 30;

} // namespace

bool levelcomplated::buildscreen() {
    setBackKeyEnabled(true);
    setTouchEnabled(true);
    demoClass::ShowFullScreenAd();

    popLayer = QelLayer::layerAdd(this, 255, 255, 255, 0, size().width, size().height);
    popLayer->applyScale(0);
    popLayer->setZ(1);
    popLayer->applyAction(QelScaleTo::applyScale(0.2f, 1, 1));
    bgSprite = addPicture(this, "levelbg-ipad.png", canvasCentre);

    const Caption& caption = captions.inDisplayLanguage();
    captionLabel = addLabel(popLayer, caption.text, {"quarnet", caption.size}, {canvasCentre.x, 630}, {255, 255, 0});
    addButtons();
    return true;
}

void levelcomplated::addButtons() {
    const bool hasNext = checkscreen != lastLevel + 1;
    std::tie(homeItem, homeMenu) = addButton(popLayer, "Setting_home.png", {hasNext ? 280 : canvasCentre.x, buttonY},
                                             this, &levelcomplated::onclickhome);
    homeMenu->setZ(buttonZ);
    if (hasNext) {
        std::tie(nextItem, nextMenu) =
            addButton(popLayer, "Setting_next.png", {480, buttonY}, this, &levelcomplated::onclicknext);
        nextMenu->setZ(buttonZ);
    }
}

void levelcomplated::onclicknext(engine::Object* /*sender*/) {
    QelSound::playEffect(buttonClick);
    if (checkscreen >= 2 && checkscreen <= lastLevel)
        QelNavigation::presentView(sceneOfLevel(checkscreen), MoveInFromBottom, 0.2f);
}

void levelcomplated::onclickhome(engine::Object* /*sender*/) {
    QelSound::playEffect(buttonClick);
    QelNavigation::presentView(HelloWorld::scene(), MoveInFromBottom, 0.2f);
}
