/*
 * Gives the game one place from which to change scenes and to pause, resume or end the run. The
 * calls pass straight to the engine's director, so nothing is stored here; only the change with a
 * chosen effect needs a lookup, which is done in the source file.
 */
#pragma once

#include "engine/Engine.h"

// Numbered from 0 to 33 in this order, so an entry put in the middle shifts the numbers after it.
// The fixed int type lets any int be cast to it.
enum QelTransition : int {
    CrossFade,
    FadeThroughColour,
    FadeTilesBottomLeft,
    FadeTilesDown,
    FadeTilesTopRight,
    FadeTilesUp,
    FlipAngular,
    FlipHorizontal,
    FlipVertical,
    JumpZoom,
    MoveInFromBottom,
    MoveInFromLeft,
    MoveInFromRight,
    MoveInFromTop,
    PageTurn,
    Progress,
    ProgressHorizontal,
    ProgressInOut,
    ProgressOutIn,
    ProgressRadialCounterClockwise,
    ProgressRadialClockwise,
    ProgressVertical,
    RotoZoom,
    ShrinkGrow,
    SlideInFromBottom,
    SlideInFromLeft,
    SlideInFromRight,
    SlideInFromTop,
    SplitColumns,
    SplitRows,
    TurnOffTiles,
    ZoomFlipAngular,
    ZoomFlipHorizontal,
    ZoomFlipVertical,
};

// Changes of scene. All take effect between frames.
struct QelNavigation {
    // A kind that does not exist presents nothing.
    static void presentView(engine::Scene* scene, QelTransition kind, float duration);
    static void presentView(engine::Scene* scene) { engine::director().replace(scene); }

    static void pushView(engine::Scene* scene) { engine::director().push(scene); }
    static void popView() { engine::director().pop(); }
    static void popToRootView() { engine::director().popToRoot(); }

    static void end() { engine::director().end(); }
    static void pause() { engine::director().setPaused(true); }
    static void resume() { engine::director().setPaused(false); }
};
