package velmora.engine;

import static java.nio.file.StandardOpenOption.CREATE_NEW;
import static java.nio.file.StandardOpenOption.READ;
import static java.nio.file.StandardOpenOption.WRITE;

import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.nio.channels.Channels;
import java.nio.channels.ClosedByInterruptException;
import java.nio.channels.FileChannel;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.attribute.BasicFileAttributes;
import java.util.Locale;
import java.util.Properties;

/** The settings, as text, for the library and the Java part alike. Any thread may use them. */
public final class EnginePreferences {
    /** Far above what the settings need; a larger file counts as damaged. */
    private static final int LARGEST_FILE = 1 << 20;
    /** What the end waits for a write: far more than a file so small takes, even on a busy disk. */
    private static final long FINISH_MILLIS = 5000;

    private static final Properties values = new Properties();
    private static Path file;
    private static boolean unsaved;
    /** What waits to be written, the latest of what was flushed; and the thread that writes it, while it does. */
    private static Properties waiting;
    private static Thread writer;
    /** Since a writer could not start, and until one does: that has been said. */
    private static boolean noWriterSaid;

    private EnginePreferences() {}

    /**
     * Called by the library as it opens the surface: the values are the file's from then on, and no longer those of the
     * game before. A missing or damaged file reads as empty.
     */
    static synchronized void open(String directory) {
        finish();
        file = Path.of(directory, "preferences.xml");
        values.clear();
        unsaved = false;
        try (var in = new ByteArrayInputStream(readWhole(file))) {
            values.loadFromXML(in);
        } catch (IOException | RuntimeException unreadable) {
            values.clear(); // of what came before the damage
        }
    }

    /** Null if there is no such setting. */
    public static synchronized String get(String key) {
        return values.getProperty(key);
    }

    public static synchronized void set(String key, String value) {
        unsaved |= !value.equals(values.setProperty(key, value));
    }

    /**
     * Has the file replaced whole or not at all, on a thread of its own, so that the caller never waits for a disk; or
     * on the caller, where no thread can be had, which says so in one line. A failure logs one line, and the next flush
     * writes again. Without a file nothing is saved.
     */
    public static synchronized void flush() {
        if (!unsaved || file == null)
            return;
        waiting = (Properties) values.clone();
        unsaved = false;
        if (writer != null)
            return;
        try {
            Thread thread = new Thread(EnginePreferences::writeWhatWaits, "EnginePreferences");
            thread.start();
            writer = thread; // not before: a writer that never started would be waited for, and what waits never written
            noWriterSaid = false;
        } catch (OutOfMemoryError noThread) { // of the heap, or of the system's threads
            if (!noWriterSaid)
                System.err.println("No thread can be had to write the settings (" + noThread.getMessage()
                                   + "); the game writes them itself");
            noWriterSaid = true;
            writeWhatWaitsHere();
        }
    }

    /**
     * Waits until what was flushed is written, or has failed to be, and writes itself what a writer that ended on an
     * error left. Called by the library as the game ends. It waits for a writer FINISH_MILLIS at most, and then says
     * so in one line.
     */
    static synchronized void finish() {
        boolean interrupted = false;
        long deadline = System.nanoTime() + FINISH_MILLIS * 1_000_000;
        for (long left = FINISH_MILLIS; writer != null; left = (deadline - System.nanoTime()) / 1_000_000) {
            if (left <= 0) {
                System.err.println("The settings are still being written after " + FINISH_MILLIS + " ms; "
                                   + "the game ends without waiting for them");
                break;
            }
            try {
                EnginePreferences.class.wait(left);
            } catch (InterruptedException interruption) {
                interrupted = true;
            }
        }
        if (writer == null && waiting != null)
            writeWhatWaitsHere();
        if (interrupted)
            Thread.currentThread().interrupt();
    }

    /**
     * On the calling thread, which an interrupt does not stop: the write that an interrupt cut off is made again, and
     * the interrupt is set again after.
     */
    private static void writeWhatWaitsHere() {
        Properties contents = waiting;
        waiting = null;
        boolean interrupted = Thread.interrupted();
        for (;;) {
            try {
                if (!write(contents, file))
                    unsaved = true;
                break;
            } catch (ClosedByInterruptException interruption) {
                interrupted |= Thread.interrupted();
            }
        }
        if (interrupted)
            Thread.currentThread().interrupt();
    }

    private static void writeWhatWaits() {
        Properties contents = null;
        try {
            for (;;) {
                Path target;
                synchronized (EnginePreferences.class) {
                    if (waiting == null) {
                        writer = null;
                        EnginePreferences.class.notifyAll();
                        return;
                    }
                    contents = waiting;
                    waiting = null;
                    target = file;
                }
                if (!write(contents, target)) {
                    synchronized (EnginePreferences.class) {
                        unsaved = true;
                    }
                }
                contents = null;
            }
        } catch (Throwable error) {
            // An error that is not the writer's own, as when the app has used up the heap: what it was writing waits
            // again, for the next flush's writer or for the end.
            Path target;
            synchronized (EnginePreferences.class) {
                if (waiting == null)
                    waiting = contents;
                writer = null;
                target = file;
                EnginePreferences.class.notifyAll();
            }
            try {
                System.err.println("Can't write " + target + " yet: its writer ended on " + error);
            } catch (Throwable again) {
                // nowhere to say it
            }
        }
    }

    /** Logs one line if it fails, but for an interrupt, which it leaves to the caller. */
    private static boolean write(Properties contents, Path target) throws ClosedByInterruptException {
        Path draft = target.resolveSibling(target.getFileName() + ".new" + ProcessHandle.current().pid());
        boolean drafted = false;
        try {
            Files.createDirectories(target.getParent());
            // What has the draft's name was left by a crash, or planted: it goes, so as not to write through a link.
            Files.deleteIfExists(draft);
            try (var out = FileChannel.open(draft, CREATE_NEW, WRITE, LinkOption.NOFOLLOW_LINKS)) {
                drafted = true;
                contents.storeToXML(Channels.newOutputStream(out), null);
                out.force(true);
            }
            Files.move(draft, target, StandardCopyOption.ATOMIC_MOVE);
            drafted = false;
            try (var folder = FileChannel.open(target.getParent(), READ)) {
                folder.force(true); // so that the move lasts too
            }
            return true;
        } catch (ClosedByInterruptException interruption) {
            if (drafted)
                draft.toFile().delete();
            throw interruption;
        } catch (IOException failure) {
            System.err.println("Can't write " + target + ": " + failure);
            if (drafted)
                draft.toFile().delete();
            return false;
        }
    }

    /** Only a regular file that is not too large: a pipe would keep the game waiting, a huge file fill the memory. */
    private static byte[] readWhole(Path source) throws IOException {
        String refusal = refusalOf(Files.readAttributes(source, BasicFileAttributes.class));
        if (refusal != null) {
            System.err.println("Can't load " + source + ": " + refusal);
            throw new IOException(refusal);
        }
        try (var in = Files.newInputStream(source)) {
            return in.readNBytes(LARGEST_FILE);
        }
    }

    /** Null if a file with these attributes may be read. */
    private static String refusalOf(BasicFileAttributes attributes) {
        if (attributes.isDirectory())
            return "it is a folder, not a file";
        if (!attributes.isRegularFile())
            return "it is a pipe or a device, not a file";
        if (attributes.size() > LARGEST_FILE)
            return "it is " + sizeText(attributes.size()) + ", more than the " + sizeText(LARGEST_FILE) + " allowed";
        return null;
    }

    private static String sizeText(long bytes) {
        String[] units = {"bytes", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
        double value = bytes;
        int unit = 0;
        for (; value >= 1024 && unit + 1 < units.length; ++unit)
            value /= 1024;
        boolean tenths = value < 10 && value != Math.floor(value);
        return String.format(Locale.ROOT, tenths ? "%.1f %s" : "%.0f %s", value, units[unit]);
    }
}
