#pragma once

#include <string>

// The call into the Java part's analytics class.
class GoogleAnalytics {
public:
    GoogleAnalytics() = delete;

    static void setTrackerWithTrackingId(const std::string& trackingId);
};
