#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"

#include <span>

namespace engine {

// Holds buttons, and activates the one on which a touch that began on any of them is lifted.
// It starts out with its origin at the centre of the window.
class Menu : public Layer {
public:
    explicit Menu(std::span<MenuItem* const> items = {});

    // A disabled menu ignores touches.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    // These reach the items, too.
    void setTint(Color tint) override;
    void setOpacity(std::uint8_t opacity) override;

    // Line the children up, centred on the origin: from the left, and from the top.
    void alignInRow(float padding);
    void alignInColumn(float padding);

    std::optional<ClaimRule> claimRule() const override { return ClaimRule{.priority = -128, .swallows = true}; }
    bool touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;

protected:
    // The first visible and enabled item under the touch.
    MenuItem* itemAt(const Touch& touch) const;

    // Whether the menu follows a touch, and the item that this is on.
    bool tracking() const { return tracking_; }
    MenuItem* selectedItem() const { return selected_.get(); }
    void select(MenuItem* item);

    // Lets the touch go, and returns the item that it was on, which still looks pressed.
    Ref<MenuItem> stopTracking();

private:
    void lineUp(float padding, Point direction);

    Ref<MenuItem> selected_;
    bool tracking_ = false;
    bool enabled_ = true;
};

} // namespace engine
