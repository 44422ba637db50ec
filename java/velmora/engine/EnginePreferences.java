package velmora.engine;

import java.io.File;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.StandardCopyOption;
import java.util.Properties;

/** The settings, as text, for the library and the Java part alike. Any thread may use them. */
public final class EnginePreferences {
    private static final Properties values = new Properties();
    private static File file;
    private static boolean unsaved;

    private EnginePreferences() {}

    /** Called by the library as it opens the surface. A missing or damaged file reads as empty. */
    static synchronized void open(String directory) {
        file = new File(directory, "preferences.xml");
        try (var in = new FileInputStream(file)) {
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

    /** Replaces the file whole or not at all. A failure logs one line. */
    public static synchronized void flush() {
        if (!unsaved)
            return;
        File draft = new File(file + ".new" + ProcessHandle.current().pid());
        try {
            writeDurably(draft);
            Files.move(draft.toPath(), file.toPath(), StandardCopyOption.ATOMIC_MOVE);
            unsaved = false;
        } catch (IOException failure) {
            System.err.println("Can't write " + file + ": " + failure.getMessage());
            draft.delete();
        }
    }

    private static void writeDurably(File target) throws IOException {
        target.getParentFile().mkdirs(); // if it can't, the write fails and says why
        try (var out = new FileOutputStream(target)) {
            values.storeToXML(out, null);
            out.getFD().sync();
        }
    }
}
