#pragma once

#include "engine/actions/Distort.h"
#include "engine/render/Distortions.h"

// Each member makes an action that distorts the picture of its node and the node's descendants. The grid lies over
// what they show on the canvas, and its columns and rows are kept between 1 and Grid::finest. Centres are points of the
// canvas, and ranges, radii and amplitudes are lengths on it. Waves, twirls and jumps are counted over the duration.
//
// A node shows one effect at a time, the one that was run last. An effect that only stirs the picture passes when
// it ends or is stopped. One that leads somewhere stays as far as it got, like a fade's opacity: flipped, shattered,
// shuffled or gone, until the node runs another effect or is told setEffect(nullptr).

// Short names for the wrappers.
struct QelGridEffect {
protected:
    using Axis = engine::distortions::Axis;
    using Sweep = engine::distortions::Sweep;

    static constexpr auto passes = engine::actions::Afterwards::passes;
    static constexpr auto stays = engine::actions::Afterwards::stays;
};

struct QelShaky3D : QelGridEffect {
    static engine::Action* applyShaky3D(float duration, int columns, int rows, int range, bool shakeDepth) {
        return distort(duration, passes, engine::distortions::shake, {columns, rows}, range, shakeDepth);
    }
};

struct QelWaves3D : QelGridEffect {
    static engine::Action* applyWaves3D(float duration, int columns, int rows, unsigned waves, float amplitude) {
        return distort(duration, passes, engine::distortions::billow, {columns, rows}, waves, amplitude);
    }
};

struct QelFlipX3D : QelGridEffect {
    static engine::Action* applyFlipX3D(float duration) {
        return distort(duration, stays, engine::distortions::flip, Axis::vertical);
    }
};

struct QelFlipY3D : QelGridEffect {
    static engine::Action* applyFlipY3D(float duration) {
        return distort(duration, stays, engine::distortions::flip, Axis::horizontal);
    }
};

struct QelRipple3D : QelGridEffect {
    static engine::Action* applyRipple3D(float duration, int columns, int rows, float x, float y, float radius,
                                         unsigned waves, float amplitude) {
        return distort(duration, passes, engine::distortions::ripple, {columns, rows}, {x, y}, radius, waves,
                       amplitude);
    }
};

struct QelLiquid : QelGridEffect {
    static engine::Action* applyLiquid(float duration, int columns, int rows, unsigned waves, float amplitude) {
        return distort(duration, passes, engine::distortions::wobble, {columns, rows}, waves, amplitude);
    }
};

// The first flag moves the picture sideways, the second up and down.
struct QelWaves : QelGridEffect {
    static engine::Action* applyWaves(float duration, int columns, int rows, unsigned waves, float amplitude,
                                      bool horizontal, bool vertical) {
        return distort(duration, passes, engine::distortions::wave, {columns, rows}, waves, amplitude, horizontal,
                       vertical);
    }
};

// This amplitude is an angle: the radians by which the centre turns either way.
struct QelTwirl : QelGridEffect {
    static engine::Action* applyTwirl(float duration, int columns, int rows, float x, float y, unsigned twirls,
                                      float amplitude) {
        return distort(duration, passes, engine::distortions::twirl, {columns, rows}, {x, y}, twirls, amplitude);
    }
};

struct QelLens3D : QelGridEffect {
    static engine::Action* applyLens3D(float duration, int columns, int rows, float x, float y, float radius) {
        return distort(duration, passes, engine::distortions::magnify, {columns, rows}, {x, y}, radius);
    }
};

struct QelShakyTiles3D : QelGridEffect {
    static engine::Action* applyShakyTiles3D(float duration, int columns, int rows, int range, bool shakeDepth) {
        return distort(duration, passes, engine::distortions::shakeTiles, {columns, rows}, range, shakeDepth);
    }
};

struct QelShatteredTiles3D : QelGridEffect {
    static engine::Action* applyShatteredTiles3D(float duration, int columns, int rows, int range, bool shatterDepth) {
        return distort(duration, stays, engine::distortions::shatterTiles, {columns, rows}, range, shatterDepth);
    }
};

struct QelShuffleTiles : QelGridEffect {
    static engine::Action* applyShuffleTiles(float duration, int columns, int rows, unsigned seed) {
        return distort(duration, stays, engine::distortions::shuffleTiles, {columns, rows}, seed);
    }
};

struct QelFadeOutTRTiles : QelGridEffect {
    static engine::Action* applyFadeOutTRTiles(float duration, int columns, int rows) {
        return distort(duration, stays, engine::distortions::fadeTiles, {columns, rows}, Sweep::toTopRight);
    }
};

struct QelFadeOutBLTiles : QelGridEffect {
    static engine::Action* applyFadeOutBLTiles(float duration, int columns, int rows) {
        return distort(duration, stays, engine::distortions::fadeTiles, {columns, rows}, Sweep::toBottomLeft);
    }
};

struct QelFadeOutUpTiles : QelGridEffect {
    static engine::Action* applyFadeOutUpTiles(float duration, int columns, int rows) {
        return distort(duration, stays, engine::distortions::fadeTiles, {columns, rows}, Sweep::up);
    }
};

struct QelFadeOutDownTiles : QelGridEffect {
    static engine::Action* applyFadeOutDownTiles(float duration, int columns, int rows) {
        return distort(duration, stays, engine::distortions::fadeTiles, {columns, rows}, Sweep::down);
    }
};

struct QelTurnOffTiles : QelGridEffect {
    static engine::Action* applyTurnOffTiles(float duration, int columns, int rows) {
        return distort(duration, stays, engine::distortions::turnOffTiles, {columns, rows});
    }
};

struct QelWavesTiles3D : QelGridEffect {
    static engine::Action* applyWavesTiles3D(float duration, int columns, int rows, unsigned waves, float amplitude) {
        return distort(duration, passes, engine::distortions::waveTiles, {columns, rows}, waves, amplitude);
    }
};

struct QelJumpTiles3D : QelGridEffect {
    static engine::Action* applyJumpTiles3D(float duration, int columns, int rows, unsigned jumps, float amplitude) {
        return distort(duration, passes, engine::distortions::jumpTiles, {columns, rows}, jumps, amplitude);
    }
};

struct QelSplitRows : QelGridEffect {
    static engine::Action* applySplitRows(float duration, unsigned rows) {
        return distort(duration, stays, engine::distortions::splitRows, rows);
    }
};

struct QelSplitCols : QelGridEffect {
    static engine::Action* applySplitCols(float duration, unsigned columns) {
        return distort(duration, stays, engine::distortions::splitColumns, columns);
    }
};
