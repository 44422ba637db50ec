package velmora.engine;

import java.io.PrintStream;
import java.io.RandomAccessFile;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.List;
import velmora.app.AndroidJNI;

final class PreferencesTest extends Test {
    private static final Path FILE = DIRECTORY.resolve("preferences.xml");

    public static void bothSidesShareThemAndTheyLast() throws Exception {
        launch();
        expect(EnginePreferences.get("Ad_Gravity_Bottom"), "true");
        EnginePreferences.set("Ad_Gravity_Bottom", "false");
        AndroidJNI.ScaleMyView("90");
        frame();
        expectLog("Scale :e.*", "Scale :e 91.000000"); // only said of a banner at the top

        EnginePreferences.set("Scale_Ratio", "never flushed");
        reopen();
        expect(EnginePreferences.get("Scale_Ratio"), "0.92");
    }

    public static void aDamagedFileReadsAsEmpty() throws Exception {
        launchAndSave();
        String whole = Files.readString(FILE);
        for (String damaged : new String[] {"", "\0\0\0", "Scale_Ratio=1", whole.replace("</properties>", "<")}) {
            Files.writeString(FILE, damaged);
            reopen();
            expect(EnginePreferences.get("Scale_Ratio"), null);
        }
    }

    public static void aFailedWriteKeepsTheOldFileAndLogsOneLine() throws Exception {
        launchAndSave();
        String before = Files.readString(FILE);
        // Permissions would not stop root; a folder in the draft's place does.
        Files.createDirectories(Path.of(FILE + ".new" + ProcessHandle.current().pid(), "obstacle"));
        AndroidJNI.ScaleMyView("90");
        frame();
        EnginePreferences.finish();
        expect(takeLog("Can't write .*").size(), 1);
        expect(Files.readString(FILE), before);
        expect(EnginePreferences.get("Scale_Ratio"), "0.92");
    }

    public static void aWriterThatEndsOnAnErrorHoldsUpNoCloseAndLosesNoWrite() throws Exception {
        leaveAWriteToTheClose();
        Thread closing = new Thread(EnginePreferences::finish);
        closing.setDaemon(true); // so that a close that never ends fails the test, and does not hold the JVM up
        closing.start();
        closing.join(30_000);
        expect(closing.isAlive(), false);
        expect(takeLog("Can't write .*"), List.of());
        reopen();
        expect(EnginePreferences.get("Scale_Ratio"), "0.92");
    }

    public static void anInterruptedCloseStillWritesAndKeepsTheInterrupt() throws Exception {
        leaveAWriteToTheClose();
        Thread.currentThread().interrupt();
        EnginePreferences.finish();
        expect(Thread.interrupted(), true);
        expect(takeLog("Can't write .*"), List.of());
        reopen();
        expect(EnginePreferences.get("Scale_Ratio"), "0.92");
    }

    /** Keys that the file no longer holds don't come back from the game before. */
    public static void aReopenTakesTheValuesOfTheFile() throws Exception {
        launchAndSave();
        expect(EnginePreferences.get("Scale_Ratio") != null, true);
        Files.writeString(FILE, """
            <?xml version="1.0" encoding="UTF-8" standalone="no"?>
            <!DOCTYPE properties SYSTEM "http://java.sun.com/dtd/properties.dtd">
            <properties><entry key="Only">this</entry></properties>
            """);
        reopen();
        expect(EnginePreferences.get("Scale_Ratio"), null);
        expect(EnginePreferences.get("Only"), "this");
    }

    public static void aLinkPlantedAtTheDraftIsNotWrittenThrough() throws Exception {
        launchAndSave();
        Path target = DIRECTORY.resolveSibling("target");
        Files.writeString(target, "precious");
        Files.createSymbolicLink(Path.of(FILE + ".new" + ProcessHandle.current().pid()), target);
        AndroidJNI.ScaleMyView("90");
        frame();
        expect(Files.readString(target), "precious");
        reopen();
        expect(EnginePreferences.get("Scale_Ratio"), "0.92");
    }

    public static void aPipeOrAHugeFileGetsOneLineAndReadsAsEmpty() throws Exception {
        launchAndSave();
        expect(new ProcessBuilder("mkfifo", FILE + ".pipe").start().waitFor(), 0);
        Files.move(Path.of(FILE + ".pipe"), FILE, StandardCopyOption.REPLACE_EXISTING);
        reopen();
        expect(EnginePreferences.get("Scale_Ratio"), null);
        expectLog("Can't load .*", "Can't load " + FILE + ": it is a pipe or a device, not a file");

        Files.delete(FILE);
        try (var huge = new RandomAccessFile(FILE.toFile(), "rw")) {
            huge.setLength(64L << 30); // sparse: it takes no room on the disk
        }
        reopen();
        expect(EnginePreferences.get("Scale_Ratio"), null);
        expectLog("Can't load .*", "Can't load " + FILE + ": it is 64 GiB, more than the 1 MiB allowed");
    }

    /**
     * A write that fails, and a writer that ends on an error, as where the app has used up the heap: the writer's line
     * of the failed write fails in turn. What it was writing is left to the close, which has nothing in its way.
     */
    private static void leaveAWriteToTheClose() throws Exception {
        launchAndSave();
        Path draft = Path.of(FILE + ".new" + ProcessHandle.current().pid());
        Files.createDirectories(draft.resolve("obstacle"));
        System.setErr(new PrintStream(System.err, true) {
            private boolean failed;

            @Override
            public void println(String line) {
                if (!failed) {
                    failed = true;
                    throw new OutOfMemoryError("Java heap space");
                }
                super.println(line);
            }
        });
        AndroidJNI.ScaleMyView("90");
        frame();
        List<String> said = List.of();
        for (int wait = 0; said.isEmpty() && wait < 3000; ++wait) {
            Thread.sleep(10);
            said = takeLog("Can't write .*");
        }
        expect(said, List.of("Can't write " + FILE + " yet: its writer ended on java.lang.OutOfMemoryError: Java heap space"));
        Files.delete(draft.resolve("obstacle"));
        Files.delete(draft);
    }

    /** The launch's settings are written in the background. */
    private static void launchAndSave() {
        launch();
        EnginePreferences.finish();
    }

    private static void reopen() {
        EngineRenderer.nativeClose();
        open();
    }
}
