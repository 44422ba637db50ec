#pragma once

#include "Classes/toolkit/QelString.h"
#include "engine/Engine.h"
#include "engine/actions/Animation.h"
#include "engine/core/Array.h"

struct QelFrameAnimation {
    // An action for a sprite, from an array of QelString. A file that can't be read prolongs the frame before it.
    static engine::Action* applyFrame(float delayPerFrame, const engine::Array* files) {
        std::vector<engine::Texture*> pictures;
        for (const QelString* file : engine::itemsOf<QelString>(files))
            pictures.push_back(engine::textures().get(file->fetchstring()));
        return engine::actions::animate(delayPerFrame, pictures);
    }
};
