package org.zqfz;

import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.List;

// The phone's host activity as the library sees it: every static method the
// library calls, each recording its call with the exact signature and its
// arguments. Text methods answer scripted values; weiXinLogin answers like
// WeChat's kit, from a thread of its own.
public final class HostActivity {
    private HostActivity() {}

    private static final List<String> calls = new ArrayList<>();
    private static final ArrayDeque<String[]> codes = new ArrayDeque<>();

    public static volatile String uuid = "";
    public static volatile String androidId = "";
    public static volatile String deviceInfo = "";

    public static synchronized List<String> takeCalls() {
        List<String> taken = new ArrayList<>(calls);
        calls.clear();
        return taken;
    }

    // The authorization code the next weiXinLogin hands back (null stays null).
    public static synchronized void authorizeWith(String code) {
        codes.add(new String[] {code});
    }

    // The library calls its host from its main thread only: a call from any
    // other thread is recorded with the thread's name.
    private static synchronized void record(String call) {
        String thread = Thread.currentThread().getName();
        calls.add(thread.equals(JvmHostTest.ENGINE_THREAD) ? call : call + " on " + thread);
    }

    public static String getOpenUUIDValue() {
        return uuid;
    }

    public static String getAndroidIDValue() {
        return androidId;
    }

    public static String getDeviceInfo() {
        return deviceInfo;
    }

    public static void copyToClipboard(String text) {
        record("copyToClipboard(Ljava/lang/String;)V " + text);
    }

    public static void weiXinLogin() {
        record("weiXinLogin()V");
        String[] next;
        synchronized (HostActivity.class) {
            next = codes.poll();
        }
        if (next == null) return;
        final String code = next[0];
        Thread wechat = new Thread(() -> JniTestHelper.winXinLoginOnResp(code), "wechat answer");
        wechat.start();
    }

    public static void setHaveAgreeSecre(String flag) {
        record("setHaveAgreeSecre(Ljava/lang/String;)V " + flag);
    }

    public static void requestBanner(String network) {
        record("requestBanner(Ljava/lang/String;)V " + network);
    }

    public static void hiddenBanner() {
        record("hiddenBanner()V");
    }

    public static void requestGDTRewardVideo() {
        record("requestGDTRewardVideo()V");
    }

    public static void showGDTRewardVideo() {
        record("showGDTRewardVideo()V");
    }

    public static void requestBudRewardVideo() {
        record("requestBudRewardVideo()V");
    }

    public static void requestBudRewardVideoAudit() {
        record("requestBudRewardVideoAudit()V");
    }

    public static void showBudRewardVideo() {
        record("showBudRewardVideo()V");
    }

    public static void showBudRewardVideoAudit() {
        record("showBudRewardVideoAudit()V");
    }

    public static void requestGDTInterstitial() {
        record("requestGDTInterstitial()V");
    }

    public static void showGDTInterstitial() {
        record("showGDTInterstitial()V");
    }

    public static void requestBudScreenVideo() {
        record("requestBudScreenVideo()V");
    }

    public static void showBudScreenVideo() {
        record("showBudScreenVideo()V");
    }

    public static void openURL(String url) {
        record("openURL(Ljava/lang/String;)V " + url);
    }

    public static void shareTo(String path, boolean timeline) {
        record("shareTo(Ljava/lang/String;Z)V " + path + " " + timeline);
    }

    // Not one of the library's: the tests call it to see a host method that throws.
    public static String failingMethod() {
        throw new IllegalStateException("the host failed on purpose");
    }
}
