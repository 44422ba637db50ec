#pragma once

#include "Classes/screens/Screen.h"

// The first screen. A release on its play picture starts the music and opens the title.
class SplashActivity final : public Screen<SplashActivity> {
public:
    bool buildscreen();

    void touchEnded(const engine::Touch& touch) override;
    void backKeyPressed() override;

private:
    QelImage* splashSprite = nullptr;
    QelImage* playSprite = nullptr;
    engine::Point touchLocation;
};
