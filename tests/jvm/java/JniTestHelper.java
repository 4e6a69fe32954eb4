package org.zqfz;

// The host class whose native methods the library implements. The host
// calls them from any of its threads.
public final class JniTestHelper {
    private JniTestHelper() {}

    public static native void winXinLoginOnResp(String code);
    public static native void requestNextRewardVideo();
    public static native void gdtRewardVideoWillShow();
    public static native void budRewardVideoWillShow();
    public static native void gdtRewardVideoFinished(String result);
    public static native void budRewardVideoFinished(String result);
    public static native void gdtInterstitialWillShow();
    public static native void gdtInterstitialFinished();
    public static native void budScreenVideoWillShow();
    public static native void budScreenVideoFinished();
}
