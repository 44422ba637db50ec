/*
 * Lets a finger drag a panel of stacked rows along one axis, and moves it on after the lift.
 * Touches move the layer at once through slideBy(), while update() works frame by frame: during a
 * drag it measures a speed, and afterwards it picks a spring with springFor(), has pull() or
 * friction set the speed, and slides by that. velocity and edgeState carry the motion from one
 * frame to the next. initSlidingLayer() must come before the rows, as it sets their spacing and
 * restarts their tags.
 */
#include "Classes/toolkit/SlidingLayer.h"

#include <cmath>

using engine::Point;

namespace {

constexpr int tapTravel = 4;
// What a coasting layer keeps of its speed in each frame: about half is left after 17 frames.
constexpr float friction = 0.96f;
constexpr float springRate = 0.25f; // of the way that is left, in each frame

void publish(Point location) {
    SlideposX = location.x;
    SlideposY = location.y;
}

} // namespace

SlidingLayer* SlidingLayer::create(SlideDirection direction, engine::Size contentSize, engine::Rect visibleRect,
                                   engine::Color color) {
    auto* layer = engine::make<SlidingLayer>();
    return layer->initSlidingLayer(direction, contentSize, visibleRect, color) ? layer : nullptr;
}

bool SlidingLayer::initSlidingLayer(SlideDirection axis, engine::Size contentSize, engine::Rect rect,
                                    engine::Color color) {
    direction = axis;
    visibleRect = rect;
    childCount = 0;
    // Taken from the visible rectangle, not from the content: one 400 high gives a spacing of 10.
    spacing = static_cast<float>(rect.height * 0.025);
    sideMargin = static_cast<float>(rect.width * 0.04);
    edgeState = Edge::none;
    velocity = lastPosition = 0;
    dragging = false;

    setTint(color);
    setOpacity(color.alpha);
    setSize(contentSize);
    setPosition({rect.x, rect.y});
    // Needs the size and x set above. Content 1000 high in a rectangle of 400 starts at y = -600.
    if (!horizontal())
        scrollToTop();
    scheduleUpdate();
    setTouchEnabled(true);
    return true;
}

void SlidingLayer::addChildWithSize(engine::Node* node, engine::Size rowSize, Alignment alignment) {
    edgeState = Edge::none;
    float stacked = 0;
    // Earlier rows count with their own size(), but the new one with the rowSize passed in; rows
    // meet without gaps only if the two agree.
    for (const engine::Node* row : rows())
        stacked += row->size().height;

    if (const float needed = 2 * spacing + rowSize.height + stacked; needed > size().height) {
        // Rows are placed from the bottom, so they must rise as the layer grows. With a spacing of
        // 10, a second row of 50 needs 120; in a layer of 100, the first row's centre goes from 65
        // to 85, and the new one's comes to 35.
        for (engine::Node* row : rows())
            row->setPosition(row->position() + Point{0, needed - size().height});
        setSize({size().width, needed});
    }
    placeRow(*node, size().height - spacing - rowSize.height * 0.5f - stacked, alignment);
    node->setTag(childCount++);
    add(node, 0);
    scrollToTop();
}

std::vector<engine::Node*> SlidingLayer::rows() const {
    std::vector<engine::Node*> found;
    for (int tag = 0; tag < childCount; ++tag)
        if (engine::Node* row = childWithTag(tag))
            found.push_back(row);
    return found;
}

void SlidingLayer::placeRow(engine::Node& node, float y, Alignment alignment) const {
    const auto place = [&](Point anchor, float x) {
        node.setAnchor(anchor);
        node.setPosition({x, y});
    };
    const float width = size().width;
    switch (alignment) {
    case AlignCentre:
        return place({0.5f, 0.5f}, width * 0.5f);
    case AlignLeft:
        return place({0, 0.5f}, sideMargin);
    case AlignRight:
        return place({1, 0.5f}, width - sideMargin);
    case AlignTop:
        return place({0.5f, 1}, width * 0.5f);
    case AlignBottom:
        return place({0.5f, 0}, width * 0.5f);
    }
}

bool SlidingLayer::touchBegan(const engine::Touch& touch) {
    beganX = static_cast<int>(touch.location.x);
    // Published before the test, so touches outside the rectangle count here too.
    publish(touch.location);
    if (!visibleRect.contains(touch.location))
        return false;
    lastTouch = touch.location;
    return true;
}

void SlidingLayer::touchMoved(const engine::Touch& touch) {
    dragging = true;
    movedX = static_cast<int>(touch.location.x);
    slideBy(along(touch.location - lastTouch));
    lastTouch = touch.location;
    TAG_IS_TOUCH_ENABLED = 2;
}

// A tap is judged by x alone, whatever the axis.
void SlidingLayer::touchEnded(const engine::Touch& touch) {
    dragging = false;
    publish(touch.location);
    const int endedX = static_cast<int>(touch.location.x);
    // Measured in the direction of the last move: from 100 to 103 is a travel of 3, and so a tap.
    const int travel = movedX > beganX ? endedX - beganX : beganX - endedX;
    if (movedX == beganX || travel <= tapTravel)
        TAG_IS_TOUCH_ENABLED = 1;
}

// Not a number is not near 0 either, so it comes back as it is.
float SlidingLayer::round(float value) {
    const bool nearZero = value != 0 && std::abs(value) < 0.1;
    if (!nearZero)
        return value;
    // If the edge is still out of place, update() starts the spring anew in the same frame, unless
    // a drag is on.
    edgeState = Edge::none;
    return 0;
}

void SlidingLayer::update(float /*elapsed*/) {
    velocity = round(velocity);
    const Extent now = extent();
    if (dragging) {
        measureDrag(now);
        return;
    }
    if (const Edge spring = springFor(now); spring != edgeState) {
        edgeState = spring;
        // From 0, the new spring counts as on course, so pull() sets its speed in this frame.
        velocity = 0;
    }
    if (edgeState == Edge::low)
        pull(now.low, now.lowLimit, velocity <= 0);
    else if (edgeState == Edge::high)
        pull(now.high, now.highLimit, velocity >= 0);
    else
        velocity *= friction;
    slideBy(velocity);
}

void SlidingLayer::slideBy(float distance) {
    setPosition(position() + (horizontal() ? Point{distance, 0} : Point{0, distance}));
}

SlidingLayer::Extent SlidingLayer::extent() const {
    const auto [x, y] = position();
    const auto [width, height] = size();
    const engine::Rect& rect = visibleRect;
    if (horizontal())
        return {x, x + width, rect.x, width < rect.width ? rect.width - width : rect.right()};
    // In a rectangle from 0 to 400, tall content has the limits 0 and 400, and content 300 high
    // has 100 and 400, which keeps it at the top.
    return {y, y + height, height < rect.height ? rect.height - height : rect.y, rect.top()};
}

void SlidingLayer::measureDrag(const Extent& now) {
    if (now.low <= now.lowLimit || now.high >= now.highLimit)
        edgeState = Edge::none;
    if (edgeState == Edge::none)
        velocity = (now.low - std::exchange(lastPosition, now.low)) * 0.5f;
}

// While no edge is out of place, a spring that is pulling goes on.
SlidingLayer::Edge SlidingLayer::springFor(const Extent& now) const {
    if (horizontal() && size().width < visibleRect.width) {
        if (now.low == now.lowLimit)
            return edgeState;
        return now.low < now.lowLimit ? Edge::low : Edge::high;
    }
    // Short content is judged by its top edge, and taller content by its bottom one, which is too
    // high once it rises above its limit.
    const bool isShort = !horizontal() && size().height < visibleRect.height;
    const bool tooHigh = isShort ? now.high > now.highLimit : now.low > now.lowLimit;
    if (tooHigh && edgeState != Edge::low)
        return Edge::low;
    // A low spring that is already pulling also ends up here, and goes on unless the high edge has
    // fallen short.
    return now.high < now.highLimit ? Edge::high : edgeState;
}

// A spring that has set off the other way keeps its speed, until another one takes over.
void SlidingLayer::pull(float edge, float limit, bool onCourse) {
    // A quarter of what is left: an edge 40 above its limit moves by -10, and then, with 30 left,
    // by -7.5.
    if (onCourse)
        velocity = (limit - edge) * springRate;
    if (edge + 0.5f == limit) {
        velocity = 0;
        edgeState = Edge::none;
    }
}
