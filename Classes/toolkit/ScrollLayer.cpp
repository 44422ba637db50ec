/*
 * Lays pages out in a row from x = 0 and shows one by moving the whole layer. A touch passes from
 * touchBegan(), which notes its start, through touchMoved(), which shifts the layer from the
 * current page's place, to touchEnded(), which turns the page or slides back. touchState ties the
 * three together.
 */
#include "Classes/toolkit/ScrollLayer.h"

#include "Classes/toolkit/QelEasings.h"
#include "engine/Engine.h"

#include <cmath>

ScrollLayer::ScrollLayer(const engine::Array* pages, int widthOffset, engine::Rect touchRect)
    : pageWidth(static_cast<int>(engine::windowSize().width - static_cast<float>(widthOffset))), touchRect(touchRect) {
    setTouchEnabled(true);
    for (engine::Layer* page : engine::itemsOf<engine::Layer>(pages)) {
        page->setAnchor({0, 0});
        page->setPosition({static_cast<float>(pageCount * pageWidth), 0});
        add(page);
        ++pageCount;
    }
}

void ScrollLayer::moveToPage(int page) {
    timeline().run(QelEaseBounce::applyEaseBounce(engine::actions::moveTo(0.3f, positionShowing(page))));
    currentPage = page;
}

bool ScrollLayer::touchBegan(const engine::Touch& touch) {
    // A touch outside the rectangle is claimed as well, but doesn't start a drag.
    if (touchRect.contains(parent()->fromCanvas(touch.location).value_or(engine::nowhere)))
        touchState = TouchState::dragging;
    touchStartX = std::trunc(xOf(touch));
    return true;
}

void ScrollLayer::touchMoved(const engine::Touch& touch) {
    if (touchState == TouchState::dragging)
        setPosition(positionShowing(currentPage) + engine::Point{xOf(touch) - touchStartX, 0});
}

void ScrollLayer::touchEnded(const engine::Touch& touch) {
    if (std::exchange(touchState, TouchState::idle) != TouchState::dragging)
        return;
    const float travel = std::trunc(xOf(touch)) - touchStartX;
    // A page of 320 has a third of 106: a travel of -107 turns to the next page, if there is one,
    // while -106 slides back.
    const float third = std::trunc(static_cast<float>(pageWidth) / 3);
    if (travel < -third && currentPage < pageCount)
        moveToNextPage();
    else if (travel > third && currentPage > 1)
        moveToPreviousPage();
    else
        moveToPage(currentPage);
}

float ScrollLayer::xOf(const engine::Touch& touch) const {
    const std::optional<engine::Point> location = parent()->fromCanvas(touch.location);
    return location ? location->x : touchStartX;
}
