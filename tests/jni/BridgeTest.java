package velmora.engine;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Locale;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.stream.DoubleStream;
import velmora.app.AndroidJNI;

/** The library with the real Java part, where a call is only noted if its class, name and signature are right. */
final class BridgeTest extends Test {
    private static final String HIDE_MORE = "Java: Velmora.hideMore()";
    private static final String OFF_MAIN_SCREEN = "Java: Velmora.mainScreenFalse()";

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

        winLevel();

        tap(480, 412); // next
        frame();
        expectLog(CALLS, HIDE_MORE, OFF_MAIN_SCREEN, HIDE_MORE, OFF_MAIN_SCREEN);

        Probe.closeWindow();
        expect(EngineRenderer.nativeRunFrame(0), false);
    }

    public static void aPictureThatCanNotBeSavedIsNotOffered() throws Exception {
        Files.createDirectories(DIRECTORY.resolve("Image_Save.png").resolve("in the way"));
        launch();
        enterTitle();
        takeLog("");
        tapShare();
        frame();
        frame();
        expectLog(CALLS + "|Can't .*|Sharing Done",
                  "Can't write " + DIRECTORY.resolve("Image_Save.png") + ": Is a directory");
    }

    public static void callBacksOfAnotherThreadWaitForTheGameThread() throws Exception {
        launch();
        byte[] unsqueezed = picture();
        takeLog("");
        Thread other = new Thread(() -> {
            AndroidJNI.ScaleMyView("90");
            AndroidJNI.isAdColonyAdAvailable();
            AndroidJNI.AdColonyVideoShown();
            AndroidJNI.isAdColonyAdAvailable();
            AndroidJNI.saveShareCallback();
        });
        other.start();
        other.join();
        expectLog(".*");
        expect(EnginePreferences.get("Scale_Ratio"), "1");

        frame();
        expectLog("(?!Scale).*", "90 View Scale", "Message box: AdColony ad Available: AdColony ad Available",
                  "Message box: AdColony Video Compelte: AdColony Video Compelte",
                  "Message box: AdColony ad Available: AdColony ad Available", "Sharing Done");
        expect(EnginePreferences.get("Scale_Ratio"), "0.92");
        expect(EnginePreferences.get("isAdColonyAdAvailable"), "true");

        AndroidJNI.AdColonyVideoShown();
        pass(0.5);
        expectLog(".*", "Message box: AdColony Video Compelte: AdColony Video Compelte");
        expect(EnginePreferences.get("isAdColonyAdAvailable"), "false");
        expect(bottomLeftIsBlack(unsqueezed), false);
        expect(bottomLeftIsBlack(picture()), true);
    }

    /**
     * Threads that call back as fast as they can while a level plays. FLOOD_THREADS and FLOOD_SECONDS make it bigger,
     * and it says what it measured in a line that starts with "Measured:". The Java heap's garbage and the address
     * sanitizer's quarantine of freed memory grow the resident set for a while whatever the library does, so it is the
     * memory in the allocator's hands that has to stay flat.
     */
    public static void aFloodOfCallBacksIsCoalesced() throws Exception {
        int threads = Integer.parseInt(System.getenv().getOrDefault("FLOOD_THREADS", "6"));
        double seconds = Double.parseDouble(System.getenv().getOrDefault("FLOOD_SECONDS", "2"));
        launch();
        enterTitle();
        enterLevel();
        AndroidJNI.ScaleMyView("50"); // for frames that draw as the flooded ones do, as the scene shrinks
        double[] squeezing = DoubleStream.generate(BridgeTest::timedFrame).limit(30).toArray();
        flood(threads, 0.5); // for the JVM's own first growth
        long allocated = Probe.allocatedBytes(), resident = residentBytes();
        takeLog("");

        double[] flooded = flood(threads, seconds);
        double draining = timedFrame();
        long allocatedGrowth = Probe.allocatedBytes() - allocated, residentGrowth = residentBytes() - resident;
        System.err.printf(Locale.ROOT,
                          "Measured: %d threads for %.0f s; allocated %+.1f MB, resident %+.1f MB of %.0f MB; "
                              + "frames of %s in a squeeze before, %s while flooded, and %.1f ms draining%n",
                          threads, seconds, allocatedGrowth / 1e6, residentGrowth / 1e6, resident / 1e6,
                          describe(squeezing), describe(flooded), draining);
        expect(allocatedGrowth < 16_000_000, true);
        List<String> log = takeLog(".*View Scale|Message box: .*|Sharing Done");
        expect(log.stream().filter(line -> line.endsWith("View Scale")).count() <= flooded.length + 1, true);
        // In a frame: the latest squeeze and share, and at most six boxes, two more than wait to be shown.
        expect(log.size() <= 8 * (flooded.length + 1), true);
        expect(log.get(log.size() - 1), "98 View Scale"); // the last report of every thread
        expect(EnginePreferences.get("Scale_Ratio"), "1");

        pass(0.5);
        winLevel();
    }

    public static void anyStringIsAReport() throws Exception {
        launch();
        for (String report : new String[] {null, "", "abc", " 75% 🚗", "99999999999999999999", "-100", "2147483647"}) {
            AndroidJNI.ScaleMyView(report);
            frame();
        }
        expectLog(".* View Scale", "0 View Scale", "0 View Scale", "0 View Scale", "75 View Scale", "100 View Scale",
                  "0 View Scale", "100 View Scale");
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

    /** Gives the times of the frames it played while the threads called back; each thread ends with two reports. */
    private static double[] flood(int count, double seconds) throws Exception {
        AtomicBoolean flooding = new AtomicBoolean(true);
        List<Thread> threads = new ArrayList<>();
        for (int index = 0; index < count; ++index) {
            threads.add(new Thread(() -> {
                for (int report = 0; flooding.get(); ++report) {
                    AndroidJNI.ScaleMyView(Integer.toString(report % 50));
                    AndroidJNI.isAdColonyAdAvailable();
                    AndroidJNI.AdColonyVideoShown();
                    AndroidJNI.saveShareCallback();
                }
                AndroidJNI.ScaleMyView("3");
                AndroidJNI.ScaleMyView("98"); // a scale of exactly 1
            }));
        }
        threads.forEach(Thread::start);
        DoubleStream.Builder times = DoubleStream.builder();
        for (long end = System.nanoTime() + (long) (seconds * 1e9); System.nanoTime() < end;)
            times.add(timedFrame());
        flooding.set(false);
        for (Thread thread : threads)
            thread.join();
        return times.build().toArray();
    }

    /** A frame of a 60th of a second; gives how long it took, in milliseconds. */
    private static double timedFrame() {
        long start = System.nanoTime();
        expect(EngineRenderer.nativeRunFrame(1.0 / 60), true);
        return (System.nanoTime() - start) / 1e6;
    }

    private static String describe(double[] milliseconds) {
        double[] sorted = DoubleStream.of(milliseconds).sorted().toArray();
        return String.format(Locale.ROOT, "%.1f ms (at most %.1f)", sorted[sorted.length / 2],
                             sorted[sorted.length - 1]);
    }

    private static long residentBytes() throws Exception {
        for (String line : Files.readAllLines(Path.of("/proc/self/status")))
            if (line.startsWith("VmRSS:"))
                return Long.parseLong(line.replaceAll("\\D", "")) * 1024;
        throw new IllegalStateException("no VmRSS in /proc/self/status");
    }

    private static boolean bottomLeftIsBlack(byte[] picture) {
        return (picture[0] | picture[1] | picture[2]) == 0;
    }
}
