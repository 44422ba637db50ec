package velmora.engine;

/**
 * The drawing surface and its frames. The thread that opens it is the game thread, and makes all the other calls. A
 * call without an open game, from another thread, or from within the game's own call into Java throws an
 * IllegalStateException, and changes nothing.
 */
final class EngineRenderer {
    static final int OPENED = -1;

    private EngineRenderer() {}

    /**
     * Opens the surface as the command line asks, puts its width and height into {@code pixels} and gives OPENED. If
     * there is to be no game, it prints why and gives the exit status. Neither may be null, nor any of the arguments
     * (NullPointerException), and {@code pixels} has room for two numbers at least (IllegalArgumentException); only
     * one game may be open at a time.
     */
    static native int nativeOpen(String[] arguments, int[] pixels);

    /**
     * The surface has a new drawing context. The first call launches the game; later ones bring its picture back. Each
     * side has 1 to 16384 pixels (IllegalArgumentException).
     */
    static native void nativeInit(int width, int height);

    /**
     * Waits until the next frame is due, and gives the seconds since the last one. Not before the first nativeInit
     * (IllegalStateException), as the frames belong to the surface.
     */
    static native double nativeAwaitFrame();

    /**
     * False when the game has ended. A time that is negative, or no number, lets none pass. Not before the first
     * nativeInit (IllegalStateException): what other threads report meanwhile waits for the first frame after it.
     */
    static native boolean nativeRunFrame(double elapsed);

    /** Does nothing if no game is open. */
    static native void nativeClose();
}
