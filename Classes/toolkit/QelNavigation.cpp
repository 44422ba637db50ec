#include "Classes/toolkit/QelNavigation.h"

#include "engine/scene/Transitions.h"

void QelNavigation::presentView(engine::Scene* scene, QelTransition kind, float duration) {
    if (static_cast<unsigned>(kind) <= ZoomFlipVertical)
        engine::director().replace(scene, kind == MoveInFromBottom ? engine::transitions::moveInFromBottom : nullptr,
                                   duration);
}
