#pragma once

#include "engine/render/Distortions.h"
#include "engine/scene/Transition.h"

// Each function is a Transition, or becomes one through transitionOf if it takes a setting. All treat a scene as the
// player sees it: black where it draws nothing, and cut off at the canvas's edges.
namespace engine::transitions {

using distortions::Axis;
using distortions::Sweep;
enum class Side { bottom, left, right, top };
enum class Turn { clockwise, counterClockwise };

void crossFade(Painter& painter, const Node& from, const Node& to, float progress);
void fadeThroughBlack(Painter& painter, const Node& from, const Node& to, float progress);

// The new scene comes in from a side, and covers the old one or pushes it out.
void moveIn(Painter& painter, const Node& from, const Node& to, float progress, Side side);
void slideIn(Painter& painter, const Node& from, const Node& to, float progress, Side side);

// The old scene shrinks, and the new one grows.
void jumpZoom(Painter& painter, const Node& from, const Node& to, float progress);
void spinZoom(Painter& painter, const Node& from, const Node& to, float progress);
void shrinkAndGrow(Painter& painter, const Node& from, const Node& to, float progress);

// The scenes are the two faces of a card.
void flip(Painter& painter, const Node& from, const Node& to, float progress, Axis axis);
void zoomFlip(Painter& painter, const Node& from, const Node& to, float progress, Axis axis);

// Both scenes stay in place, and the border between them moves.
void wipeRight(Painter& painter, const Node& from, const Node& to, float progress);
void wipeDown(Painter& painter, const Node& from, const Node& to, float progress);
void wipeOutwards(Painter& painter, const Node& from, const Node& to, float progress);
void wipeInwards(Painter& painter, const Node& from, const Node& to, float progress);
void wipeRound(Painter& painter, const Node& from, const Node& to, float progress, Turn turn);

// The old scene comes off the new one.
void fadeTiles(Painter& painter, const Node& from, const Node& to, float progress, Sweep sweep);
void turnOffTiles(Painter& painter, const Node& from, const Node& to, float progress);
void splitRows(Painter& painter, const Node& from, const Node& to, float progress);
void splitColumns(Painter& painter, const Node& from, const Node& to, float progress);
void turnPage(Painter& painter, const Node& from, const Node& to, float progress);

} // namespace engine::transitions
