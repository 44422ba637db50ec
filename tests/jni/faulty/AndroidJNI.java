package velmora.app;

public final class AndroidJNI {
    public static void SaveImageAndroidJNI(String fileName) {
        Velmora.watch(fileName);
    }
}
