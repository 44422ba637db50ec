package velmora.app;

import velmora.engine.EngineSupport;

/** The bridge to the game. Any thread may make the native call-backs; they take effect before the next frame. */
public final class AndroidJNI {
    private AndroidJNI() {}

    /** Asks to share a file of the writable directory. There is nobody to share with, so it is done at once. */
    public static void SaveImageAndroidJNI(String fileName) {
        EngineSupport.note("AndroidJNI.SaveImageAndroidJNI", fileName);
        saveShareCallback();
    }

    /** Reports the share of the screen's height that a banner leaves free. */
    public static native void ScaleMyView(String percent);

    public static native void isAdColonyAdAvailable();

    public static native void AdColonyVideoShown();

    public static native void saveShareCallback();
}
