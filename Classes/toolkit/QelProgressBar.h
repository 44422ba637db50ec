#pragma once

#include "engine/scene/ProgressTimer.h"

#include <vector>

// A picture, and the percentages for which it is shown, both ends included.
struct ProgressStates {
    engine::Ref<engine::Sprite> image;
    float minPercent = 0, maxPercent = 0;

    bool holds(float percentage) const { return percentage >= minPercent && percentage <= maxPercent; }
};

// A progress timer whose picture changes with the percentage.
class QelProgressTimerMulti : public engine::ProgressTimer {
public:
    // The first state shows at once, at full opacity until the bar has left it and come back. A state whose file
    // can't be read shows nothing.
    void addState(float min, float max, const char* file, int opacity = 255);

    // On leaving the current state, changes to the last one that holds the percentage, if any does. This hides the
    // engine's setter and does not override it: through that, the picture stays.
    void setPercentage(float percentage);

private:
    std::vector<ProgressStates> states;
    std::size_t currentState = 0; // once there are any
};

struct QelProgressBar {
    // A bar of one state, turned upright so that it fills from the bottom. Unlike that of other factories, the result
    // has one reference, which the caller must release.
    static QelProgressTimerMulti* addProgressBar(const char* file, float min, float max, float percentage,
                                                 engine::Point position);
};
