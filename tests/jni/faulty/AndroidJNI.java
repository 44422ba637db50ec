package velmora.app;

import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;

public final class AndroidJNI {
    /** Tries to come back into the game while it waits for this call, and logs how it is refused. */
    public static void SaveImageAndroidJNI(String fileName) {
        Velmora.watch(fileName);
        for (String name : new String[] {"nativeClose", "nativeAwaitFrame"}) {
            try {
                Method entry = Class.forName("velmora.engine.EngineRenderer").getDeclaredMethod(name);
                entry.setAccessible(true);
                entry.invoke(null);
                System.err.println("Came back in: " + name);
            } catch (InvocationTargetException refused) {
                System.err.println("Came back in: " + refused.getCause());
            } catch (ReflectiveOperationException missing) {
                throw new IllegalStateException(missing);
            }
        }
    }
}
