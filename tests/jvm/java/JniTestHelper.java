package org.zqfz;

// The host class whose native methods the library implements. The host
// calls them from any of its threads.
public final class JniTestHelper {
    private JniTestHelper() {}

    public static native void winXinLoginOnResp(String code);
}
