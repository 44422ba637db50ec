#pragma once

#include "Classes/screens/Screen.h"

#include <array>

// The first screen. A release on its play picture starts the music and opens the title.
class SplashActivity final : public Screen<SplashActivity> {
public:
    bool buildscreen();

    static constexpr std::array<const char*, 2> pictures{"splash_quillon_portarit.png", "play_portrait.png"};

    // It leads only to the title, but waits for the player long enough to have what the title leads to as well.
    static void addPictures(Pictures& pictures);
    static void addPicturesAhead(Pictures& pictures);

    void touchEnded(const engine::Touch& touch) override;
    void backKeyPressed() override;

private:
    QelImage* splashSprite = nullptr;
    QelImage* playSprite = nullptr;
    engine::Point touchLocation;
};
