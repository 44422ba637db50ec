#pragma once

#include "engine/host/Application.h"
#include "engine/host/Options.h"

class AppDelegate final : public engine::Application {
public:
    bool launch() override;
    void enterBackground() override;
    void enterForeground() override;
};

extern const engine::Product velmoraProduct;

// What a host calls whenever it has made a drawing surface of this many pixels. The first call launches the game;
// later ones bring its picture back.
void surfaceCreated(engine::Size pixels);
