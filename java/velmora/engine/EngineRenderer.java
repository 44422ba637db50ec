package velmora.engine;

/** The drawing surface and its frames. The thread that opens it is the game thread, and makes all the other calls. */
final class EngineRenderer {
    static final int OPENED = -1;

    private EngineRenderer() {}

    /**
     * Opens the surface as the command line asks, puts its width and height into {@code pixels} and gives OPENED. If
     * there is to be no game, it prints why and gives the exit status.
     */
    static native int nativeOpen(String[] arguments, int[] pixels);

    /** The surface has a new drawing context. The first call launches the game; later ones bring its picture back. */
    static native void nativeInit(int width, int height);

    /** Waits until the next frame is due, and gives the seconds since the last one. */
    static native double nativeAwaitFrame();

    /** False when the game has ended. */
    static native boolean nativeRunFrame(double elapsed);

    static native void nativeClose();
}
