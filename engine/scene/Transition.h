#pragma once

namespace engine {

class Node;
class Painter;

// A transition only draws: it is given the two scenes and how far it has got, from 0 to 1. So it can't leave
// anything behind on them, and may be broken off at any moment.
using Transition = void (*)(Painter& painter, const Node& from, const Node& to, float progress);

// The transition that a function makes with these settings after the progress.
template <auto draw, auto... settings>
void transitionOf(Painter& painter, const Node& from, const Node& to, float progress) {
    draw(painter, from, to, progress, settings...);
}

} // namespace engine
