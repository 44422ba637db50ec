#pragma once

#include "engine/scene/Layer.h"

// Shared by all sliding layers: where a touch last began or ended.
inline float SlideposX = 0, SlideposY = 0;

// For the buttons on a sliding layer: 2 once a touch has moved, and 1 again when one ends as a tap.
inline int TAG_IS_TOUCH_ENABLED = 1;

enum SlideDirection : int { SlideVertically, SlideHorizontally };

// The last two are centred as well, but hang from the middle of their row, and stand on it.
enum Alignment : int { AlignCentre, AlignLeft, AlignRight, AlignTop, AlignBottom };

// A coloured panel that the finger drags along one axis. Let go, it coasts, and springs back once an edge has come
// into the visible rectangle. That rectangle is where touches count; it does not clip.
class SlidingLayer : public engine::ColorLayer {
public:
    static SlidingLayer* create(SlideDirection direction, engine::Size contentSize, engine::Rect visibleRect,
                                engine::Color color);

    virtual bool initSlidingLayer(SlideDirection axis, engine::Size contentSize, engine::Rect rect,
                                  engine::Color color);

    // Adds a row below the others, grows to hold it, and goes back to the top. Rows are known by their tags, from 0.
    void addChildWithSize(engine::Node* node, engine::Size rowSize, Alignment alignment);

    // A speed too small to see becomes 0, which also ends a spring.
    float round(float value);

    // Speeds are points to the frame, however long that takes.
    void update(float elapsed) override;

    std::optional<engine::ClaimRule> claimRule() const override { return engine::ClaimRule{}; }
    bool touchBegan(const engine::Touch& touch) override;
    void touchMoved(const engine::Touch& touch) override;
    void touchEnded(const engine::Touch& touch) override;

private:
    // The left or bottom one, and the right or top one.
    enum class Edge { none, low, high };

    // Along the axis: where the layer's edges are, and where their springs pull them.
    struct Extent {
        float low, high, lowLimit, highLimit;
    };

    bool horizontal() const { return direction == SlideHorizontally; }
    float along(engine::Point point) const { return horizontal() ? point.x : point.y; }
    void slideBy(float distance);
    void scrollToTop() { setPosition({position().x, visibleRect.height - size().height}); }

    Extent extent() const;
    void measureDrag(const Extent& now);
    Edge springFor(const Extent& now) const;
    void pull(float edge, float limit, bool onCourse);

    std::vector<engine::Node*> rows() const;
    void placeRow(engine::Node& node, float y, Alignment alignment) const;

    SlideDirection direction = SlideVertically;
    engine::Rect visibleRect;
    int childCount = 0;
    float spacing = 0; // above the first row and below the last
    float sideMargin = 0;

    Edge edgeState = Edge::none; // whose spring is pulling
    float velocity = 0;
    float lastPosition = 0; // along the axis, in the last frame of a drag
    bool dragging = false;
    engine::Point lastTouch;
    int beganX = 0;
    int movedX = 0; // of the last move, even if that was of an earlier touch
};
