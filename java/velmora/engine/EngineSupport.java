package velmora.engine;

import java.util.Locale;

/** What the engine asks about the device, and the log of the calls that arrive from the library. */
public final class EngineSupport {
    private static volatile boolean verbose;

    private EngineSupport() {}

    /** The two-letter ISO 639-1 code. */
    public static String getCurrentLanguage() {
        note("EngineSupport.getCurrentLanguage");
        return Locale.getDefault().getLanguage();
    }

    public static void note(String method, String... arguments) {
        if (verbose)
            System.err.println("Java: " + method + "(" + String.join(", ", arguments) + ")");
    }

    static void setVerbose(boolean on) {
        verbose = on;
    }
}
