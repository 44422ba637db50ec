/*
 * Replaces the running scene through one of the engine's transitions. The toolkit's number for an
 * effect is first looked up in a switch, and the director is called only if that finds a
 * transition function. The lookup keeps no state, so a new effect needs an enumerator and a case
 * here.
 */
#include "Classes/toolkit/QelNavigation.h"

#include "engine/scene/Transitions.h"

namespace {

// Plain effects return the engine's function itself. Those with a direction, side or axis go
// through transitionOf, which binds that choice at compile time, so that both sorts fit the one
// Transition type.
engine::Transition transitionFor(QelTransition kind) {
    using engine::transitionOf;
    using namespace engine::transitions;
    switch (kind) {
    case CrossFade:
        return crossFade;
    // The colour is fixed as black; callers have no way to pass another.
    case FadeThroughColour:
        return fadeThroughBlack;
    case FadeTilesBottomLeft:
        return transitionOf<fadeTiles, Sweep::toBottomLeft>;
    case FadeTilesDown:
        return transitionOf<fadeTiles, Sweep::down>;
    case FadeTilesTopRight:
        return transitionOf<fadeTiles, Sweep::toTopRight>;
    case FadeTilesUp:
        return transitionOf<fadeTiles, Sweep::up>;
    case FlipAngular:
        return transitionOf<flip, Axis::diagonal>;
    // The flips name the direction of movement, the engine the axis turned about, so horizontal
    // pairs with vertical and the reverse. The zoom flips below follow the same rule.
    case FlipHorizontal:
        return transitionOf<flip, Axis::vertical>;
    case FlipVertical:
        return transitionOf<flip, Axis::horizontal>;
    case JumpZoom:
        return jumpZoom;
    case MoveInFromBottom:
        return transitionOf<moveIn, Side::bottom>;
    case MoveInFromLeft:
        return transitionOf<moveIn, Side::left>;
    case MoveInFromRight:
        return transitionOf<moveIn, Side::right>;
    case MoveInFromTop:
        return transitionOf<moveIn, Side::top>;
    case PageTurn:
        return turnPage;
    // Two kinds share one effect: plain Progress is the horizontal wipe.
    case Progress:
    case ProgressHorizontal:
        return wipeRight;
    case ProgressInOut:
        return wipeOutwards;
    case ProgressOutIn:
        return wipeInwards;
    case ProgressRadialCounterClockwise:
        return transitionOf<wipeRound, Turn::counterClockwise>;
    case ProgressRadialClockwise:
        return transitionOf<wipeRound, Turn::clockwise>;
    case ProgressVertical:
        return wipeDown;
    case RotoZoom:
        return spinZoom;
    case ShrinkGrow:
        return shrinkAndGrow;
    case SlideInFromBottom:
        return transitionOf<slideIn, Side::bottom>;
    case SlideInFromLeft:
        return transitionOf<slideIn, Side::left>;
    case SlideInFromRight:
        return transitionOf<slideIn, Side::right>;
    case SlideInFromTop:
        return transitionOf<slideIn, Side::top>;
    case SplitColumns:
        return splitColumns;
    case SplitRows:
        return splitRows;
    case TurnOffTiles:
        return turnOffTiles;
    case ZoomFlipAngular:
        return transitionOf<zoomFlip, Axis::diagonal>;
    case ZoomFlipHorizontal:
        return transitionOf<zoomFlip, Axis::vertical>;
    case ZoomFlipVertical:
        return transitionOf<zoomFlip, Axis::horizontal>;
    }
    // Reached by a number outside the enumeration, such as 34 or -1 cast to the type. The null
    // tells presentView to leave the current scene running.
    return nullptr;
}

} // namespace

void QelNavigation::presentView(engine::Scene* scene, QelTransition kind, float duration) {
    if (const engine::Transition transition = transitionFor(kind))
        engine::director().replace(scene, transition, duration);
}
