#pragma once

#include "engine/render/Capture.h"

// Each function draws a picture as it is at a progress from 0 to 1, or beyond under an easing. Lengths are points,
// centres are points of the canvas, and `cycles` is how often a motion repeats on the way.
namespace engine::distortions {

enum class Axis { vertical, horizontal, diagonal };
enum class Sweep { up, down, toTopRight, toBottomLeft };

// These keep the picture in one piece.
void shake(const Capture& picture, float progress, Grid grid, int range, bool inDepth);
void billow(const Capture& picture, float progress, Grid grid, unsigned cycles, float amplitude);
void ripple(const Capture& picture, float progress, Grid grid, Point centre, float radius, unsigned cycles,
            float amplitude);
void wobble(const Capture& picture, float progress, Grid grid, unsigned cycles, float amplitude);
void wave(const Capture& picture, float progress, Grid grid, unsigned cycles, float amplitude, bool sideways,
          bool upAndDown);
void twirl(const Capture& picture, float progress, Grid grid, Point centre, unsigned cycles, float radiansAtCentre);
void magnify(const Capture& picture, float progress, Grid grid, Point centre, float radius);

// Half a turn, which leaves the mirror image.
void flip(const Capture& picture, float progress, Axis axis);

// These cut it into tiles.
void shakeTiles(const Capture& picture, float progress, Grid grid, int range, bool inDepth);
void shatterTiles(const Capture& picture, float progress, Grid grid, int range, bool inDepth);
void shuffleTiles(const Capture& picture, float progress, Grid grid, unsigned seed);
void waveTiles(const Capture& picture, float progress, Grid grid, unsigned cycles, float amplitude);
void jumpTiles(const Capture& picture, float progress, Grid grid, unsigned jumps, float amplitude);

// These leave nothing of it at the end.
void fadeTiles(const Capture& picture, float progress, Grid grid, Sweep sweep);
void turnOffTiles(const Capture& picture, float progress, Grid grid);
void splitRows(const Capture& picture, float progress, unsigned rows);
void splitColumns(const Capture& picture, float progress, unsigned columns);

} // namespace engine::distortions
