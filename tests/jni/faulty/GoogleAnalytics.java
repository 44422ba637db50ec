package velmora.app;

/** Can't be initialised, as an app's class may not be where a service that it needs is missing. */
public final class GoogleAnalytics {
    private static final Object TRACKER = tracker();

    private GoogleAnalytics() {}

    public static void setTrackerWithTrackingId(String trackingId) {
        System.err.println("Tracking with " + TRACKER);
    }

    private static Object tracker() {
        throw new IllegalStateException("no tracker here");
    }
}
