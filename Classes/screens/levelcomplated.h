#pragma once

#include "Classes/screens/Screen.h"
#include "Classes/toolkit/QelLayer.h"

// The level-complete screen. It leads home and, unless the last level was won, on to level `checkscreen`.
class levelcomplated final : public Screen<levelcomplated> {
public:
    bool buildscreen();

    static void addPictures(Pictures& pictures);
    static void addPicturesAhead(Pictures& pictures);

    // While a won level is celebrated: what this screen shows, the title, to which the back key leads from the
    // celebration, and of the next level what the won one shows too. The rest of the next level is preloaded once this
    // screen runs and the won level's pictures are gone, so that it is never held together with the won level's.
    static void keepPicturesForTheWin();

    void backKeyPressed() override { returnToTitle(); }

private:
    void addButtons();
    void onclicknext(engine::Object* sender);
    void onclickhome(engine::Object* sender);

    QelImage* bgSprite = nullptr;
    QelLayer* popLayer = nullptr; // grows out of the centre with the caption and the buttons
    engine::Label* captionLabel = nullptr;
    QelButtonImage *homeItem = nullptr, *nextItem = nullptr;
    QelButton *homeMenu = nullptr, *nextMenu = nullptr;
};
