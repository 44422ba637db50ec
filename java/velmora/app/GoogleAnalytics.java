package velmora.app;

import velmora.engine.EngineSupport;

/** Takes the game's analytics calls, and sends nothing anywhere. */
public final class GoogleAnalytics {
    private GoogleAnalytics() {}

    public static void setTrackerWithTrackingId(String trackingId) {
        EngineSupport.note("GoogleAnalytics.setTrackerWithTrackingId", trackingId);
    }
}
