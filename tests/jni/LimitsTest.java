package velmora.engine;

import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.List;
import velmora.app.AndroidJNI;

/** The game at the limits of the host: it goes on, and what it was given is not lost. */
final class LimitsTest extends Test {
    /** The whole game on a thread to which the system gives no further thread. */
    public static void withoutThreadsItPlaysAndKeepsItsSettings() throws Exception {
        // That thread is counted as another user's where this is root's. The X library and the JVM ask whether that
        // user may read and write, before they do it as root.
        Files.createDirectories(DIRECTORY);
        for (Path folder : List.of(DIRECTORY, DIRECTORY.getParent(), DIRECTORY.getParent().getParent()))
            Files.setPosixFilePermissions(folder, PosixFilePermissions.fromString("rwxrwxrwx"));
        String key = System.getenv("XAUTHORITY");
        if (key != null) {
            Files.setPosixFilePermissions(Path.of(key).getParent(), PosixFilePermissions.fromString("rwxr-xr-x"));
            Files.setPosixFilePermissions(Path.of(key), PosixFilePermissions.fromString("rw-r--r--"));
        }
        onAnotherThread(() -> {
            Probe.refuseNewThreads();
            launch();
            AndroidJNI.ScaleMyView("50");
            enterTitle();
            EngineRenderer.nativeClose();
        });
        List<String> refusals = takeLog("No thread can be had.*");
        expect(refusals.size(), 2);
        expect(refusals.get(0).matches("No thread can be had \\(.*\\): the game does the work where it is asked for"),
               true);
        expect(refusals.get(1).matches("No thread can be had to write the settings \\(.*\\); the game writes them "
                                       + "itself"),
               true);
        expect(takeLog(".*still being written.*"), List.of());

        open();
        expect(EnginePreferences.get("Scale_Ratio"), "0.52");
    }

    /** As where the app has used up the heap: the native methods that need some of it throw, and nothing else. */
    public static void aFullHeapIsAnOutOfMemoryErrorInTheCaller() throws Exception {
        launch();
        String before = EnginePreferences.get("Scale_Ratio");
        int[] sides = new int[2];
        Runnable[] calls = {() -> AndroidJNI.ScaleMyView("50"), () -> EngineRenderer.nativeOpen(ARGUMENTS, sides)};
        boolean[] threw = new boolean[calls.length];
        Object[] chain = null; // not a list, whose growth would fail while there is room for what the calls need
        try {
            for (int size = 1 << 20; size > 0; size /= 2) {
                try {
                    for (;;)
                        chain = new Object[] {chain, new long[size]};
                } catch (OutOfMemoryError full) {
                    // of blocks this large: smaller ones may still fit
                }
            }
            for (int call = 0; call < calls.length; ++call) {
                try {
                    calls[call].run();
                } catch (OutOfMemoryError error) {
                    threw[call] = true;
                }
            }
        } finally {
            chain = null;
        }
        expect(List.of(threw[0], threw[1]), List.of(true, true));
        frame();
        expect(EnginePreferences.get("Scale_Ratio"), before);
        AndroidJNI.ScaleMyView("50");
        frame();
        expect(EnginePreferences.get("Scale_Ratio"), "0.52");
        enterTitle();
    }
}
