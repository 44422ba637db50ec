package velmora.engine;

/** Reaches the game's window from outside the library. For the game thread. */
final class Probe {
    private Probe() {}

    /** The display is shared, so what really happens on it is no business of this test. */
    static native void ignoreRealEvents();

    static native void click(int x, int y);

    static native void pressEscape();

    static native void closeWindow();

    /** Makes a new drawing context current, which has none of the old one's objects, and wipes the picture. */
    static native void loseContext();

    static native byte[] readPixels(int width, int height);

    /** What the process's malloc has handed out and not had back, the JVM's own included. */
    static native long allocatedBytes();

    /** As refuseNewThreads() in tests/support/NoThreads.h: for a thread of its own, as it is for good. */
    static native void refuseNewThreads();
}
