package org.zqfz;

// The engine's loop: the host starts the library and runs its frames, all
// on one thread, which becomes the library's main thread.
public final class EngineLoop {
    private EngineLoop() {}

    // Red, green, blue, alpha, depth and stencil bits and the multisampling
    // count for the GL view, asked before the view is made.
    public static native int[] nativeGLContextAttrs();
    public static native boolean nativeStart(int widthPixels, int heightPixels, String resourceDir,
                                             String writableDir);
    public static native void nativeFrame(float seconds);
    public static native void nativePause();
    public static native void nativeResume();
}
