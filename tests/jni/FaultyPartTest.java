package velmora.engine;

import java.util.Collections;

/** The library with the Java part in faulty/. An exception left pending would come out of the native method. */
final class FaultyPartTest extends Test {
    public static void whatIsMissingOrThrowsIsSkipped() throws Exception {
        launch();
        // All that the launch says, but the line of a system that refuses the sound decoder its namespaces and the one
        // on how frames reach the window.
        expectLog("(?!The sound decoder runs without namespaces|Frames reach the window ).*",
                  "velmora/app/GoogleAnalytics is left out, as its static initializer threw "
                      + "java.lang.IllegalStateException: no tracker here",
                  "D/GoogleAnalyticsJni: Failed to find static method of setTrackerWithTrackingId");

        enterTitle();
        expectLog(".*Velmora.*", "velmora/app/Velmora.showMore threw an exception", "Java: Velmora.mainScreenTrue()");
    }

    /** Within one frame, as the JVM drops the references anyway when the native method returns. */
    public static void noLocalReferencesPileUp() throws Exception {
        final int presses = 50;
        launch();
        enterTitle();
        tapShare();
        for (int press = 0; press < presses; ++press)
            Probe.pressEscape();
        frame();
        expect(takeLog("Still held.*"), Collections.nCopies(presses, "Still held: 0"));
    }

    public static void aCallIntoJavaCannotComeBackIntoTheGame() throws Exception {
        launch();
        enterTitle();
        tapShare();
        frame();
        String refusal = "Came back in: java.lang.IllegalStateException: The game is busy with a call into Java";
        expectLog("Came back in: .*", refusal, refusal);
        enterLevel();
        expect(EngineRenderer.nativeRunFrame(0), true);
    }
}
