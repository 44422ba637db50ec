#pragma once

#include "engine/core/Array.h"
#include "engine/scene/Layer.h"

// Layers side by side as pages, which the finger drags. A drag of more than a third of a page turns it.
class ScrollLayer : public engine::Layer {
public:
    // A page is as wide as the window, less the offset. Drags begin in `touchRect`, which is in the parent's space.
    static ScrollLayer* create(const engine::Array* pages, int widthOffset, engine::Rect touchRect) {
        return engine::make<ScrollLayer>(pages, widthOffset, touchRect);
    }

    ScrollLayer(const engine::Array* pages, int widthOffset, engine::Rect touchRect);

    // Pages count from 1. These don't check that there is such a page.
    void moveToPage(int page);
    void moveToNextPage() { moveToPage(currentPage + 1); }
    void moveToPreviousPage() { moveToPage(currentPage - 1); }

    std::optional<engine::ClaimRule> claimRule() const override { return engine::ClaimRule{}; }
    bool touchBegan(const engine::Touch& touch) override;
    void touchMoved(const engine::Touch& touch) override;
    void touchEnded(const engine::Touch& touch) override;

private:
    enum class TouchState { idle, dragging };

    engine::Point positionShowing(int page) const { return {static_cast<float>((1 - page) * pageWidth), 0}; }

    // A touch's x in the parent's space; while that has a scale of 0, the touch stays where it began.
    float xOf(const engine::Touch& touch) const;

    int pageWidth;
    int currentPage = 1, pageCount = 0;
    engine::Rect touchRect;
    TouchState touchState = TouchState::idle;
    float touchStartX = 0; // in whole points
};
