#pragma once

#include "Classes/screens/Screen.h"
#include "Classes/toolkit/QelSound.h"

#include <vector>

// The title menu: play, help, the sound switch and the share icon.
class HelloWorld final : public Screen<HelloWorld> {
public:
    bool buildscreen();

    // It leads to level 1 and to help.
    static void addPictures(Pictures& pictures);
    static void addPicturesAhead(Pictures& pictures);

    bool touchBegan(const engine::Touch& touch) override;
    void touchEnded(const engine::Touch& touch) override;
    void backKeyPressed() override;

private:
    void addSky();
    void addTitle();
    void addButtons();

    void onclickplay(engine::Object* sender);
    void onclickhelp(engine::Object* sender);
    void onclicksound(engine::Object* sender);

    void playJingle();
    void timertital(float elapsed); // opens the jingle's lock

    void share();
    void hideControls(bool hidden);

    QelImage *bgSprite = nullptr, *cloud1 = nullptr, *cloud2 = nullptr, *leftLeaf = nullptr, *rightLeaf = nullptr;
    QelImage *titleImage = nullptr, *shareIcon = nullptr;
    engine::Node *galaxyParticles = nullptr, *rightTreeParticles = nullptr, *leftTreeParticles = nullptr;
    QelButtonImage *playItem = nullptr, *soundItem = nullptr, *helpItem = nullptr;
    QelButton *playMenu = nullptr, *soundMenu = nullptr, *helpMenu = nullptr;

    int titleTouched = 0;                  // 1 for good once a touch has begun on the title picture
    int titleSoundLock = 0;                // 1 while a touch may not replay the jingle
    std::vector<QelEffectHold> soundHolds; // its jingle and the share icon's click, while it runs
};
