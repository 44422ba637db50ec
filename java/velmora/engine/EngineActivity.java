package velmora.engine;

import java.util.List;

/** The base of an app's main activity. */
public abstract class EngineActivity {
    protected EngineActivity() {}

    /** There are no advertisements to show. */
    public static void showInterstitialAd() {
        EngineSupport.note("EngineActivity.showInterstitialAd");
    }

    /** Plays the game of the loaded library on this thread until it ends, and gives the exit status. */
    protected final int run(String[] arguments) {
        EngineSupport.setVerbose(List.of(arguments).contains("--verbose"));
        int[] pixels = new int[2];
        int status = EngineRenderer.nativeOpen(arguments, pixels);
        if (status != EngineRenderer.OPENED)
            return status;
        try {
            EngineRenderer.nativeInit(pixels[0], pixels[1]);
            while (EngineRenderer.nativeRunFrame(EngineRenderer.nativeAwaitFrame())) {}
            return 0;
        } finally {
            EngineRenderer.nativeClose();
        }
    }
}
