#include "engine/scene/Transitions.h"

#include "engine/actions/Easing.h"
#include "engine/render/Painter.h"
#include "engine/scene/Node.h"

namespace engine::transitions {

// Each scene is drawn only where it shows, which also hides what the new one keeps beyond its edges.
void moveInFromBottom(Painter& painter, const Node& from, const Node& to, float progress) {
    const Size canvas = painter.canvas();
    const float edge = std::round(canvas.height * easing::out(easing::power(2))(progress));
    painter.clipped({0, edge, canvas.width, canvas.height - edge}, [&] { from.draw(painter); });
    painter.clipped({0, 0, canvas.width, edge}, [&] { to.draw(painter, Transform::shift({0, edge - canvas.height})); });
}

} // namespace engine::transitions
