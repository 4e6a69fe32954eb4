package org.zqfz;

// The engine's loop: the host starts the library and runs its frames, all
// on one thread, which becomes the library's main thread.
public final class EngineLoop {
    private EngineLoop() {}

    public static native boolean nativeStart(int widthPixels, int heightPixels, String resourceDir,
                                             String writableDir);
    public static native void nativeFrame(float seconds);
    public static native void nativePause();
    public static native void nativeResume();
}
