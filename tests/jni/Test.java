package velmora.engine;

import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.List;
import java.util.Objects;
import java.util.concurrent.atomic.AtomicReference;

/** The base of the tests: runs one by name, and plays the game on a virtual clock. Positions are design points. */
class Test {
    static final Path DIRECTORY = Path.of(System.getenv("XDG_DATA_HOME"), "velmora");

    static final String[] ARGUMENTS = {"--verbose", "--size", "192x256"};
    static final String CALLS = "Java: .*";
    static final String LANGUAGE = "Java: EngineSupport.getCurrentLanguage()";

    private static final double LONGEST_STEP = 0.1;
    private static final int[] pixels = new int[2];
    private static InputStream log;

    public static void main(String[] names) throws Exception {
        log = new FileInputStream(System.getProperty("test.log"));
        System.loadLibrary("velmora");
        System.loadLibrary("probe");
        Class.forName("velmora.engine." + names[0]).getMethod(names[1]).invoke(null);
        EngineRenderer.nativeClose();
    }

    static void open() {
        EngineSupport.setVerbose(true);
        expect(EngineRenderer.nativeOpen(ARGUMENTS, pixels), EngineRenderer.OPENED);
        Probe.ignoreRealEvents();
    }

    static void init() {
        EngineRenderer.nativeInit(pixels[0], pixels[1]);
    }

    /** Up to the splash's first frame. */
    static void launch() {
        open();
        init();
        frame();
    }

    /** A frame in which no time passes. */
    static void frame() {
        expect(EngineRenderer.nativeRunFrame(0), true);
    }

    static void pass(double seconds) {
        for (double left = seconds; left > 0; left -= LONGEST_STEP)
            expect(EngineRenderer.nativeRunFrame(LONGEST_STEP), true);
    }

    /** The tap arrives with the next frame. */
    static void tap(int x, int y) {
        Probe.click(x * pixels[0] / 768, (1024 - y) * pixels[1] / 1024);
    }

    /** Leaves the splash, and waits for the title's buttons to roll in. */
    static void enterTitle() {
        tap(398, 236);
        pass(1.2);
    }

    static void enterLevel() {
        tap(384, 350);
        pass(0.6);
    }

    /** Level 1, from its start up to the level-complete screen. Each drive gets its frames from `drive`. */
    static void winLevel(Runnable drive) throws IOException {
        int[][] winningTaps = {{384, 800}, {140, 680}, {140, 400}, {620, 680}, {620, 400}, {384, 250}};
        for (int[] car : winningTaps) {
            tap(car[0], car[1]);
            drive.run();
        }
        pass(2);
        expectLog(CALLS, "Java: EngineActivity.showInterstitialAd()", LANGUAGE);
    }

    static void winLevel() throws IOException {
        winLevel(() -> pass(2.3));
    }

    static void tapShare() {
        tap(100, 300);
    }

    static byte[] picture() {
        return Probe.readPixels(pixels[0], pixels[1]);
    }

    /** The lines that match, of those that either side has written to stderr since the last time of asking. */
    static List<String> takeLog(String pattern) throws IOException {
        return new String(log.readAllBytes(), StandardCharsets.UTF_8).lines().filter(l -> l.matches(pattern)).toList();
    }

    static void expectLog(String pattern, String... lines) throws IOException {
        expect(takeLog(pattern), List.of(lines));
    }

    interface Call {
        void run() throws Exception;
    }

    /** What the call throws there is thrown here. */
    static void onAnotherThread(Call call) throws Exception {
        AtomicReference<Throwable> failure = new AtomicReference<>();
        Thread other = new Thread(() -> {
            try {
                call.run();
            } catch (Throwable thrown) {
                failure.set(thrown);
            }
        });
        other.start();
        other.join();
        if (failure.get() != null)
            throw new AssertionError(failure.get());
    }

    static void expect(Object actual, Object wanted) {
        if (!Objects.equals(actual, wanted))
            throw new AssertionError("\n  wanted: " + wanted + "\n  actual: " + actual);
    }
}
