package velmora.engine;

import java.util.List;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicReference;
import velmora.app.AndroidJNI;

/** Calls that the natives refuse with an exception, and after which the game plays on as if they had not been made. */
final class MisuseTest extends Test {
    private static final Call RUN_FRAME = () -> EngineRenderer.nativeRunFrame(0);
    private static final Call AWAIT_FRAME = EngineRenderer::nativeAwaitFrame;
    private static final Call INIT = () -> EngineRenderer.nativeInit(192, 256);
    private static final Call OPEN = () -> EngineRenderer.nativeOpen(ARGUMENTS, new int[2]);
    private static final Call CLOSE = EngineRenderer::nativeClose;

    public static void withoutAnOpenGameTheFramesAreRefused() throws Exception {
        for (int round = 0; round < 2; ++round) {
            for (Call call : List.of(RUN_FRAME, AWAIT_FRAME, INIT))
                refused(IllegalStateException.class, "No game is open", call);
            EngineRenderer.nativeClose(); // there is nothing to close
            launch();
            enterTitle();
            EngineRenderer.nativeClose();
        }
        launch();
        playLevel();
    }

    public static void anOpenThatIsRefusedOpensNothing() throws Exception {
        refused(NullPointerException.class, "arguments is null", () -> EngineRenderer.nativeOpen(null, new int[2]));
        refused(NullPointerException.class, "pixels is null", () -> EngineRenderer.nativeOpen(ARGUMENTS, null));
        refused(NullPointerException.class, "arguments holds a null",
                () -> EngineRenderer.nativeOpen(new String[] {"--verbose", null}, new int[2]));
        refused(IllegalArgumentException.class, "pixels has room for fewer than two sides",
                () -> EngineRenderer.nativeOpen(ARGUMENTS, new int[1]));
        refused(IllegalStateException.class, "No game is open", RUN_FRAME);
        expectLog(".*");

        launch();
        refused(IllegalStateException.class, "A game is open already", OPEN);
        playLevel();
    }

    public static void aSurfaceWithoutPixelsIsRefused() throws Exception {
        open();
        int[][] sizes = {{Integer.MIN_VALUE, Integer.MIN_VALUE}, {0, 0}, {-1, -1}, {0, 256}, {192, -1},
                         {Integer.MAX_VALUE, Integer.MAX_VALUE}, {192, 16385}};
        for (int[] size : sizes)
            refused(IllegalArgumentException.class, "A surface has 1 to 16384 pixels a side",
                    () -> EngineRenderer.nativeInit(size[0], size[1]));
        expectLog(CALLS); // nothing has launched
        init();
        frame();
        playLevel();
    }

    /** What another thread reports, before the open or after it, waits for the first frame on the surface. */
    public static void framesBeforeTheSurfaceAreRefusedAndReportsWaitForThem() throws Exception {
        onAnotherThread(AndroidJNI::isAdColonyAdAvailable);
        open();
        onAnotherThread(AndroidJNI::AdColonyVideoShown);
        for (Call call : List.of(RUN_FRAME, AWAIT_FRAME))
            refused(IllegalStateException.class, "The game has no surface yet", call);
        init();
        frame();
        expectLog("Message box: .*", "Message box: AdColony ad Available: AdColony ad Available",
                  "Message box: AdColony Video Compelte: AdColony Video Compelte");
        pass(1);
    }

    public static void anotherThreadIsRefused() throws Exception {
        launch();
        enterTitle();
        for (Call call : List.of(RUN_FRAME, AWAIT_FRAME, INIT, CLOSE))
            onAnotherThread(
                () -> refused(IllegalStateException.class, "The game belongs to the thread that opened it", call));
        onAnotherThread(() -> refused(IllegalStateException.class, "A game is open already", OPEN));

        // And while this thread is in its frames.
        AtomicBoolean playing = new AtomicBoolean(true);
        AtomicReference<Throwable> failure = new AtomicReference<>();
        Thread other = new Thread(() -> {
            try {
                while (playing.get())
                    for (Call call : List.of(RUN_FRAME, CLOSE))
                        refused(IllegalStateException.class, "The game belongs to the thread that opened it", call);
            } catch (Throwable thrown) {
                failure.set(thrown);
            }
        });
        other.start();
        playLevel();
        playing.set(false);
        other.join();
        if (failure.get() != null)
            throw new AssertionError(failure.get());
    }

    /**
     * The system hands the id of a thread that has ended to the next one: a game whose thread ended is no later
     * thread's. It can't be closed either, so the JVM ends with it open.
     */
    public static void aThreadThatComesAfterTheOpenerEndedIsRefused() throws Exception {
        onAnotherThread(() -> {
            launch();
            enterTitle();
        });
        for (int thread = 0; thread < 5; ++thread)
            onAnotherThread(() -> {
                for (Call call : List.of(RUN_FRAME, AWAIT_FRAME, INIT, CLOSE))
                    refused(IllegalStateException.class, "The game belongs to the thread that opened it", call);
            });
        refused(IllegalStateException.class, "The game belongs to the thread that opened it", CLOSE);
        System.exit(0);
    }

    /** In the middle of each drive. */
    public static void aTimeThatIsNoNumberOrNegativeIsAStepOfNothing() throws Exception {
        launch();
        enterTitle();
        enterLevel();
        takeLog("");
        winLevel(() -> {
            pass(1);
            for (double time : new double[] {Double.NaN, -1, Double.NEGATIVE_INFINITY, -Double.MIN_VALUE})
                expect(EngineRenderer.nativeRunFrame(time), true);
            pass(1.3);
        });
    }

    private static void playLevel() throws Exception {
        enterTitle();
        enterLevel();
        takeLog("");
        winLevel();
    }

    /** The call throws an exception of that type, with a message that matches. */
    private static void refused(Class<? extends Throwable> type, String message, Call call) throws Exception {
        try {
            call.run();
        } catch (Throwable thrown) {
            expect(thrown.getClass(), type);
            expect(thrown.getMessage().matches(message), true);
            return;
        }
        throw new AssertionError("Not refused: " + message);
    }
}
