package org.zqfz;

// What the JVM tests ask of the library from inside (its own small native
// library, loaded after the game's): scripted HTTP, recording listeners and
// the library's own host calls.
final class NativeProbe {
    private NativeProbe() {}

    // HTTP answered by the request's tag, as WeChat and the backend would answer a login.
    static native void scriptWeChat(String openid);
    // "tag url" of each request since the last call, one a line.
    static native String takeRequests();

    static native void listenToLogin();
    // The login listener's calls since the last call, "," between them.
    static native String takeLoginEvents();
    static native String storedOpenid();

    // Shows a rewarded video with a recording listener, as a popup that pays for one does.
    static native void showRewardVideo();
    // The video listener's calls since the last call, "," between them.
    static native String takeVideoEvents();
    // The same for an interstitial, as a play screen shows one between levels.
    static native void showInterstitial();
    static native String takeInterstitialEvents();

    // The library's own call of the host method of that name; a text result, else "".
    static native String callLibrary(String hostMethod);
    // Calls of a missing method, a missing class, a wrong signature and a
    // throwing method: their results and whether an exception was left pending.
    static native String missingCalls();
    // n text calls through the bridge, on this thread or on a new native
    // thread; how many answered expected.
    static native int bridgeCalls(int n, boolean onNativeThread, String expected);
}
