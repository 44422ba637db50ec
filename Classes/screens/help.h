#pragma once

#include "Classes/screens/Screen.h"

// The help screen: a picture, two lines of instruction and a way back to the title.
class help final : public Screen<help> {
public:
    bool buildscreen();

    // It leads back to the title.
    static void addPictures(Pictures& pictures);
    static void addPicturesAhead(Pictures& pictures);

    bool touchBegan(const engine::Touch& touch) override;
    void touchEnded(const engine::Touch& touch) override;
    void backKeyPressed() override { returnToTitle(); }

private:
    QelImage *bgSprite = nullptr, *backImage = nullptr;
    engine::Label *lineOne = nullptr, *lineTwo = nullptr;
    int backTouched = 0; // 1 from a touch on backImage until the next release, wherever that is
};
