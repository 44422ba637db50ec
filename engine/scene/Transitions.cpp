/*
 * Draws two scenes at a given progress from 0 to 1, and keeps no state between calls. Some
 * transitions draw the scenes directly, clipped to where they show; others capture a scene as a
 * picture to scale, turn or take apart. For many of the latter, cover() draws the new scene and
 * hands back the old one's picture, which is then removed bit by bit to uncover it.
 */
#include "engine/scene/Transitions.h"

#include "engine/actions/Easing.h"
#include "engine/render/PageCurl.h"
#include "engine/scene/Node.h"

namespace engine::transitions {
namespace {

constexpr Color black{0, 0, 0};
constexpr Grid tiles{12, 16};
constexpr unsigned strips = 5;

float smooth(float progress) {
    return easing::inOut(easing::power(2))(progress);
}

// The progress of a stage that lasts from `start` to `end`.
float stage(float progress, float start, float end) {
    return std::clamp((progress - start) / (end - start), 0.f, 1.f);
}

Rect wholeCanvas(const Painter& painter) {
    return Rect::of(painter.canvas());
}

void drawOpaque(Painter& painter, const Node& scene) {
    // A scene need not fill the canvas; without the black, whatever lies beneath would show
    // through its gaps.
    painter.fill(wholeCanvas(painter), {}, black);
    scene.draw(painter);
}

Texture& pictureOf(Painter& painter, const Node& scene) {
    return painter.captured([&] { drawOpaque(painter, scene); });
}

// Scales and turns about the canvas's centre, then shifts.
Transform zoom(const Painter& painter, float scale, float degrees = 0, Point shift = {}) {
    const Point centre = painter.canvas().centre();
    return Transform::place(centre, centre + shift, {scale, scale}, degrees);
}

void drawPlaced(Painter& painter, const Node& scene, const Transform& placement) {
    painter.picture(pictureOf(painter, scene), placement);
}

// Each scene is drawn only where it shows, which also hides what it keeps beyond its edges, and needs no capture.
void enter(Painter& painter, const Node& from, const Node& to, float progress, Side side, bool pushes) {
    const Rect canvas = wholeCanvas(painter);
    const Point across = side == Side::left || side == Side::right ? Point{canvas.width, 0} : Point{0, canvas.height};
    // The whole journey of the new scene: on a canvas 800 wide, entering from the right goes by
    // {-800, 0}, so it starts shifted by 800 and ends at 0.
    const Point way = side == Side::left || side == Side::bottom ? across : across * -1;
    const Point exact = way * easing::out(easing::power(2))(progress);
    const Point covered{std::round(exact.x), std::round(exact.y)}; // whole points keep the pictures sharp
    const Transform pushed = Transform::shift(covered);
    // Both shifts share the rounded distance, so the scenes meet without a gap or an overlap.
    const Transform entering = Transform::shift(covered - way);
    // The clip moves even if the old scene stays put: it is the part that the new one has yet to
    // cover.
    painter.clipped(pushed.bounds(canvas), [&] { from.draw(painter, pushes ? pushed : Transform{}); });
    painter.clipped(entering.bounds(canvas), [&] { to.draw(painter, entering); });
}

void turnCard(Painter& painter, const Node& from, const Node& to, float progress, Axis axis, float scale) {
    const bool front = progress < 0.5f;
    const Capture face(painter, pictureOf(painter, front ? from : to), wholeCanvas(painter), zoom(painter, scale));
    // The second half runs from -0.5 up to 0, so the new face turns from edge-on to flat: a
    // progress of 0.75 gives -0.25.
    distortions::flip(face, front ? progress : progress - 1, axis);
}

void inset(Painter& painter, const Node& outside, const Node& inside, const Rect& window) {
    outside.draw(painter);
    // The inner scene is drawn opaque because the outer one already lies beneath the window.
    painter.clipped(window, [&] { drawOpaque(painter, inside); });
}

// Draws the new scene, and returns the old one for drawing over it.
Capture cover(Painter& painter, const Node& from, const Node& to) {
    Texture& picture = pictureOf(painter, from);
    to.draw(painter);
    return {painter, picture, wholeCanvas(painter)};
}

} // namespace

void crossFade(Painter& painter, const Node& from, const Node& to, float progress) {
    cover(painter, from, to).mesh({1, 1}, [&](Point point) {
        return Spot{.position = point, .opacity = 1 - progress};
    });
}

void fadeThroughBlack(Painter& painter, const Node& from, const Node& to, float progress) {
    (progress < 0.5f ? from : to).draw(painter);
    // Black is 0 at both ends and full at 0.5, which hides the change of scene; at 0.25 it is 1 -
    // 0.5 = 0.5.
    painter.fill(wholeCanvas(painter), {}, black.withAlpha(channelOf(1 - std::abs(2 * progress - 1))));
}

void moveIn(Painter& painter, const Node& from, const Node& to, float progress, Side side) {
    enter(painter, from, to, progress, side, false);
}

void slideIn(Painter& painter, const Node& from, const Node& to, float progress, Side side) {
    enter(painter, from, to, progress, side, true);
}

// At half their size, the two make two hops to the left, a canvas apart.
void jumpZoom(Painter& painter, const Node& from, const Node& to, float progress) {
    const Size canvas = painter.canvas();
    // Shrinks to half in the first quarter, stays there for the hops, and grows back in the last
    // quarter.
    const float scale = 1 - (smooth(stage(progress, 0, 0.25f)) - smooth(stage(progress, 0.75f, 1))) / 2;
    const float hopped = stage(progress, 0.25f, 0.75f);
    // The sine's size peaks at a quarter and three quarters of the way, a fifth of the canvas
    // high, and touches down halfway between the hops.
    const float height = canvas.height / 5 * std::abs(std::sin(radians(360 * hopped)));
    // Before and after the hops one scene is a whole canvas away, so its capture is spared.
    if (hopped < 1)
        drawPlaced(painter, from, zoom(painter, scale, 0, {canvas.width * -hopped, height}));
    if (hopped > 0)
        drawPlaced(painter, to, zoom(painter, scale, 0, {canvas.width * (1 - hopped), height}));
}

void spinZoom(Painter& painter, const Node& from, const Node& to, float progress) {
    const float spun = smooth(progress);
    // The scenes change places at a scale of 0, where neither can be seen. The three full turns
    // end upright.
    drawPlaced(painter, spun < 0.5f ? from : to, zoom(painter, std::abs(1 - 2 * spun), 1080 * spun));
}

// The old scene recedes to the left, and the new one comes forward from the right.
void shrinkAndGrow(Painter& painter, const Node& from, const Node& to, float progress) {
    const float grown = smooth(progress);
    const Point aside{painter.canvas().width / 3, 0};
    // The new scene is drawn second and so lies on top where they overlap. Halfway, both are at
    // half size, a sixth of the canvas's width to either side.
    drawPlaced(painter, from, zoom(painter, 1 - grown, 0, aside * -grown));
    drawPlaced(painter, to, zoom(painter, grown, 0, aside * (1 - grown)));
}

void flip(Painter& painter, const Node& from, const Node& to, float progress, Axis axis) {
    turnCard(painter, from, to, progress, axis, 1);
}

void zoomFlip(Painter& painter, const Node& from, const Node& to, float progress, Axis axis) {
    // Full size at both ends and half size at 0.5, when the card is edge-on.
    turnCard(painter, from, to, progress, axis, 1 - std::sin(radians(180 * progress)) / 2);
}

void wipeRight(Painter& painter, const Node& from, const Node& to, float progress) {
    const Size canvas = painter.canvas();
    inset(painter, from, to, {0, 0, canvas.width * progress, canvas.height});
}

void wipeDown(Painter& painter, const Node& from, const Node& to, float progress) {
    const Size canvas = painter.canvas();
    // Here the old scene is the inner one. The origin is at the bottom, so a window that loses
    // height uncovers the new scene from the top down.
    inset(painter, to, from, {0, 0, canvas.width, canvas.height * (1 - progress)});
}

void wipeOutwards(Painter& painter, const Node& from, const Node& to, float progress) {
    // The window is the canvas scaled about its centre: at 0.5 it is half as wide and half as
    // high.
    inset(painter, from, to, zoom(painter, progress).bounds(wholeCanvas(painter)));
}

void wipeInwards(Painter& painter, const Node& from, const Node& to, float progress) {
    // The roles are swapped, so the old scene is left in a shrinking window in the middle.
    inset(painter, to, from, zoom(painter, 1 - progress).bounds(wholeCanvas(painter)));
}

// What is left of the old scene is four equal wedges, from the hand round to twelve, that reach beyond the canvas.
void wipeRound(Painter& painter, const Node& from, const Node& to, float progress, Turn turn) {
    const Capture old = cover(painter, from, to);
    const Point centre = old.area().centre();
    const auto rim = [&](float quarters) {
        // At a progress of 0.2, clockwise, the rims are at 72, 144, 216, 288 and 360 degrees. Sine
        // for x and cosine for y measure them from twelve.
        const float angle = radians(turn == Turn::clockwise ? 360 : -360) * std::lerp(progress, 1.f, quarters / 4);
        // A wedge spans at most 90 degrees, so its outer edge comes no nearer than 1.41 times the
        // distance to the canvas's corners, and no corner is cut off.
        return centre + Point{std::sin(angle), std::cos(angle)} * (2 * length(centre));
    };
    for (const float wedge : {0.f, 1.f, 2.f, 3.f})
        old.polygon(std::array{centre, rim(wedge), rim(wedge + 1)}, [](Point point) { return Spot{point}; });
}

void fadeTiles(Painter& painter, const Node& from, const Node& to, float progress, Sweep sweep) {
    distortions::fadeTiles(cover(painter, from, to), progress, tiles, sweep);
}

void turnOffTiles(Painter& painter, const Node& from, const Node& to, float progress) {
    distortions::turnOffTiles(cover(painter, from, to), progress, tiles);
}

void splitRows(Painter& painter, const Node& from, const Node& to, float progress) {
    // The old scene's strips move by the smoothed progress, unlike the tiles above, which take it
    // as it is.
    distortions::splitRows(cover(painter, from, to), smooth(progress), strips);
}

void splitColumns(Painter& painter, const Node& from, const Node& to, float progress) {
    distortions::splitColumns(cover(painter, from, to), smooth(progress), strips);
}

void turnPage(Painter& painter, const Node& from, const Node& to, float progress) {
    // The old scene is the page that curls, with the new one already drawn beneath it.
    curlPage(cover(painter, from, to), progress);
}

} // namespace engine::transitions
