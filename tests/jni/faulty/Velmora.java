package velmora.app;

import java.lang.ref.WeakReference;
import java.util.ArrayList;
import java.util.List;
import velmora.engine.EngineSupport;

/** Lacks hideMore and mainScreenFalse. */
public final class Velmora {
    private static final List<WeakReference<Object>> watched = new ArrayList<>();

    /** Logs how many of the objects that have crossed the bridge the library still holds. */
    public static Velmora getInstance() {
        System.gc();
        System.err.println("Still held: " + watched.stream().filter(object -> !object.refersTo(null)).count());
        return watch(new Velmora());
    }

    public static Velmora showMore() {
        throw new IllegalStateException();
    }

    public static Velmora mainScreenTrue() {
        EngineSupport.note("Velmora.mainScreenTrue");
        return null;
    }

    static <T> T watch(T object) {
        watched.add(new WeakReference<>(object));
        return object;
    }
}
