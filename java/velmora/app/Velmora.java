package velmora.app;

import velmora.engine.EngineActivity;
import velmora.engine.EngineSupport;

/** The app's main activity. It has nothing to promote, so it only notes what the game asks for. */
public final class Velmora extends EngineActivity {
    private static final Velmora INSTANCE = new Velmora();

    private Velmora() {}

    public static void main(String[] arguments) {
        System.loadLibrary("velmora");
        System.exit(INSTANCE.run(arguments));
    }

    /** Called for the back key on the splash and on the title. */
    public static Velmora getInstance() {
        return noted("getInstance");
    }

    public static Velmora showMore() {
        return noted("showMore");
    }

    public static Velmora hideMore() {
        return noted("hideMore");
    }

    public static Velmora mainScreenTrue() {
        return noted("mainScreenTrue");
    }

    public static Velmora mainScreenFalse() {
        return noted("mainScreenFalse");
    }

    private static Velmora noted(String method) {
        EngineSupport.note("Velmora." + method);
        return INSTANCE;
    }
}
