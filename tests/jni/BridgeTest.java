package velmora.engine;

import java.nio.file.Files;
import java.util.Arrays;
import java.util.Locale;
import velmora.app.AndroidJNI;

/** The library with the real Java part, where a call is only noted if its class, name and signature are right. */
final class BridgeTest extends Test {
    private static final String CALLS = "Java: .*";
    private static final String HIDE_MORE = "Java: Velmora.hideMore()";
    private static final String OFF_MAIN_SCREEN = "Java: Velmora.mainScreenFalse()";
    private static final String LANGUAGE = "Java: EngineSupport.getCurrentLanguage()";

    public static void everyOutCallArrivesInItsOrder() throws Exception {
        launch();
        expect(takeLog(CALLS).stream().map(call -> call.replaceFirst("\\w{2}-\\d{8}-\\d", "id")).toList(),
               Arrays.asList("Java: GoogleAnalytics.setTrackerWithTrackingId(id)", HIDE_MORE));

        Probe.pressEscape();
        enterTitle();
        expectLog(CALLS, "Java: Velmora.getInstance()", "Java: Velmora.showMore()", "Java: Velmora.mainScreenTrue()",
                  LANGUAGE);

        tapShare();
        frame();
        expectLog(CALLS + "|Sharing Done", "Java: AndroidJNI.SaveImageAndroidJNI(Image_Save.png)", "Sharing Done");
        expect(Files.exists(DIRECTORY.resolve("Image_Save.png")), true);

        enterLevel();
        expectLog(CALLS, HIDE_MORE, OFF_MAIN_SCREEN);

        int[][] winningTaps = {{384, 800}, {140, 680}, {140, 400}, {620, 680}, {620, 400}, {384, 250}};
        for (int[] car : winningTaps) {
            tap(car[0], car[1]);
            pass(2.3);
        }
        pass(2);
        expectLog(CALLS, "Java: EngineActivity.showInterstitialAd()", LANGUAGE);

        tap(480, 412); // next
        frame();
        expectLog(CALLS, HIDE_MORE, OFF_MAIN_SCREEN, HIDE_MORE, OFF_MAIN_SCREEN);

        Probe.closeWindow();
        expect(EngineRenderer.nativeRunFrame(0), false);
    }

    public static void callBacksOfAnotherThreadWaitForTheGameThread() throws Exception {
        launch();
        byte[] unsqueezed = picture();
        takeLog("");
        Thread other = new Thread(() -> {
            AndroidJNI.ScaleMyView("90");
            AndroidJNI.isAdColonyAdAvailable();
            AndroidJNI.saveShareCallback();
        });
        other.start();
        other.join();
        expectLog(".*");
        expect(EnginePreferences.get("Scale_Ratio"), "1");

        frame();
        expectLog("(?!Scale).*", "90 View Scale", "Message box: AdColony ad Available: AdColony ad Available",
                  "Sharing Done");
        expect(EnginePreferences.get("Scale_Ratio"), "0.92");
        expect(EnginePreferences.get("isAdColonyAdAvailable"), "true");

        AndroidJNI.AdColonyVideoShown();
        pass(0.5);
        expectLog(".*", "Message box: AdColony Video Compelte: AdColony Video Compelte");
        expect(EnginePreferences.get("isAdColonyAdAvailable"), "false");
        expect(bottomLeftIsBlack(unsqueezed), false);
        expect(bottomLeftIsBlack(picture()), true);
    }

    public static void anyStringIsAReport() throws Exception {
        launch();
        for (String report : new String[] {null, "", "abc", " 75% 🚗", "99999999999999999999"})
            AndroidJNI.ScaleMyView(report);
        frame();
        expectLog(".* View Scale", "0 View Scale", "0 View Scale", "0 View Scale", "75 View Scale",
                  "2147483647 View Scale");
    }

    public static void aReportBeforeInitSqueezesNothing() throws Exception {
        AndroidJNI.ScaleMyView("50");
        launch();
        pass(0.5);
        expectLog(".*Scale.*", "50 View Scale");
        expect(EnginePreferences.get("Scale_Ratio"), "1");
        expect(bottomLeftIsBlack(picture()), false);
    }

    public static void aSecondInitRestoresThePicture() throws Exception {
        launch();
        enterTitle();
        enterLevel();
        byte[] before = picture();
        expectLog("Notification.*");

        Probe.loseContext();
        expect(Arrays.equals(picture(), before), false);
        init();
        frame();
        expect(Arrays.equals(picture(), before), true);
        expectLog(".*", "Notification: event_come_to_foreground");
    }

    public static void screensSpeakTheLanguageThatJavaReports() {
        expect(EngineSupport.getCurrentLanguage(), "ru");
        launch();
        enterTitle();
        byte[] russian = helpScreen();
        Locale.setDefault(Locale.ENGLISH);
        byte[] english = helpScreen();
        Locale.setDefault(Locale.GERMAN);
        expect(Arrays.equals(russian, english), false);
        expect(Arrays.equals(helpScreen(), english), true);
    }

    /** From the title and back. */
    private static byte[] helpScreen() {
        tap(520, 150);
        pass(0.6);
        byte[] help = picture();
        Probe.pressEscape();
        pass(1.2);
        return help;
    }

    private static boolean bottomLeftIsBlack(byte[] picture) {
        return (picture[0] | picture[1] | picture[2]) == 0;
    }
}
