package org.zqfz;

import java.io.File;
import java.lang.reflect.InvocationTargetException;
import java.net.URL;
import java.net.URLClassLoader;
import java.util.Arrays;

// Starts the JVM tests with the host's classes behind a class loader of
// their own, as an app's classes are on a phone: the VM's lookup on a
// thread it did not start cannot see them, only the loader the library
// keeps can.
public final class Launcher {
    private Launcher() {}

    public static void main(String[] args) throws Exception {
        URL classes = new File(args[0]).toURI().toURL();
        try (URLClassLoader loader = new URLClassLoader(new URL[] {classes}, ClassLoader.getPlatformClassLoader())) {
            Class<?> test = Class.forName(Launcher.class.getPackageName() + ".JvmHostTest", true, loader);
            test.getMethod("main", String[].class).invoke(null, (Object) Arrays.copyOfRange(args, 1, args.length));
        } catch (InvocationTargetException e) {
            if (e.getCause() instanceof Error) throw (Error) e.getCause();
            throw (Exception) e.getCause();
        }
    }
}
