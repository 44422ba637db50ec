/*
 * Passes the tracking id to a static Java method through the host; if the call fails, it logs a
 * debug line and carries on.
 */
#include "Classes/shell/GoogleAnalytics.h"

#include "engine/Engine.h"

void GoogleAnalytics::setTrackerWithTrackingId(const std::string& trackingId) {
    constexpr engine::JavaMethod method{"velmora/app/GoogleAnalytics", "setTrackerWithTrackingId",
                                        "(Ljava/lang/String;)V"};
    if (!engine::host().call(method, trackingId.c_str()))
        engine::logTagged(engine::Severity::debug, "GoogleAnalyticsJni", "Failed to find static method of %s",
                          method.name);
}
