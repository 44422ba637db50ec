#pragma once

#include "engine/actions/Action.h"
#include "engine/scene/Effect.h"

#include <type_traits>

namespace engine::actions {

// What becomes of a distortion when its action ends or is stopped.
enum class Afterwards {
    passes, // the node is drawn as usual again
    stays,  // as far as it got, until the node is given another effect or none
};

// Makes the distortion the node's effect, and takes its progress from 0 to 1.
Action* distort(float duration, Afterwards afterwards, Distortion distortion);

// The same for a function of Distortions.h and the settings that it takes after the progress.
template <class... Settings>
Action* distort(float duration, Afterwards afterwards, void (*draw)(const Capture&, float, Settings...),
                std::type_identity_t<Settings>... settings) {
    return distort(duration, afterwards,
                   [=](const Capture& picture, float progress) { draw(picture, progress, settings...); });
}

} // namespace engine::actions
