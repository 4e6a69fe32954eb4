package org.zqfz;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.Arrays;
import java.util.List;
import java.util.function.BooleanSupplier;

// The library under a real JVM: loads it, starts it and runs its frames on
// a thread of its own (the library's main thread), and checks both ways of
// the bridge. Arguments: the game's library, the probe library, the
// resource folder, a folder for a fresh writable folder of each run. Exits 1
// when a check fails.
public final class JvmHostTest {
    private JvmHostTest() {}

    private static final float FRAME = 1f / 60;
    private static final String UUID = "J-UUID-甲😀";
    private static final String ANDROID_ID = "J-ANDROID-1";
    private static final String DEVICE_INFO = "&model=jvm&os=linux";
    private static final String NATIVE_THREAD = "zqfz native";
    static final String ENGINE_THREAD = "engine main";
    private static int failures = 0;

    public static void main(String[] args) throws Exception {
        System.load(args[0]);
        System.load(args[1]);
        Path writable = Files.createTempDirectory(Paths.get(args[3]), "run");
        Thread main = new Thread(() -> run(args[2], writable.toString()), ENGINE_THREAD);
        main.setUncaughtExceptionHandler((t, e) -> {
            e.printStackTrace();
            failures++;
        });
        main.start();
        main.join();
        removeAll(writable);
        System.out.println(failures == 0 ? "all passed" : failures + " failed");
        System.exit(failures == 0 ? 0 : 1);
    }

    private static void removeAll(Path folder) throws IOException {
        try (var paths = Files.walk(folder)) {
            for (Path p : (Iterable<Path>) paths.sorted(Comparator.reverseOrder())::iterator) Files.delete(p);
        }
    }

    private static void check(String name, boolean ok, String detail) {
        System.out.println((ok ? "ok   " : "FAIL ") + name + (ok ? "" : ": " + detail));
        if (!ok) failures++;
    }

    private static void expect(String name, Object want, Object got) {
        check(name, want.equals(got), "wanted <" + want + "> got <" + got + ">");
    }

    private static void frames(int n) {
        for (int i = 0; i < n; i++) EngineLoop.nativeFrame(FRAME);
    }

    // Frames until done holds: answers of HTTP come from the client's worker threads.
    private static boolean framesUntil(BooleanSupplier done) {
        long deadline = System.nanoTime() + 20_000_000_000L;
        while (!done.getAsBoolean()) {
            if (System.nanoTime() > deadline) return false;
            frames(1);
            try {
                Thread.sleep(1);
            } catch (InterruptedException e) {
                return false;
            }
        }
        return true;
    }

    private static List<String> tags(String requests) {
        List<String> tags = new ArrayList<>();
        for (String line : requests.split("\n"))
            if (!line.isEmpty()) tags.add(line.substring(0, line.indexOf(' ')));
        return tags;
    }

    private static void run(String resources, String writable) {
        HostActivity.uuid = UUID;
        HostActivity.androidId = ANDROID_ID;
        HostActivity.deviceInfo = DEVICE_INFO;
        // An ad network's thread calls in before the library has started: the
        // work waits for the first frame and runs on the engine's thread.
        onAHostThread(JniTestHelper::requestNextRewardVideo);
        expect("before the start: nothing runs on the host's thread", Arrays.asList(), HostActivity.takeCalls());
        expect("GL view: RGBA 8888, depth 24, stencil 8, no multisampling", "[8, 8, 8, 8, 24, 8, 0]",
               Arrays.toString(EngineLoop.nativeGLContextAttrs()));
        check("a frame without area is refused", !EngineLoop.nativeStart(0, 2340, resources, writable),
              "launched on a 0 x 2340 frame");
        check("the library starts", EngineLoop.nativeStart(1080, 2340, resources, writable), "launch failed");
        expect("before the first frame: still waiting", Arrays.asList(), HostActivity.takeCalls());
        frames(3);
        List<String> early = HostActivity.takeCalls();
        check("before the start: the preload runs at the first frame, on the engine's thread",
              early.equals(Arrays.asList("requestGDTRewardVideo()V"))
                  || early.equals(Arrays.asList("requestBudRewardVideo()V")),
              early.toString());

        weChatCodeReachesTheLoginChain();
        emptyAndNullCodesAreFailedLogins();
        rewardedVideoResultsFromAJavaThread();
        interstitialEventsFromAJavaThread();
        hostMethodsArriveWithTheirSignatures();
        missingMethodsChangeNothing();
        manyCallsFromBothKindsOfThread();
    }

    private static void weChatCodeReachesTheLoginChain() {
        NativeProbe.scriptWeChat("OPEN-J");
        NativeProbe.listenToLogin();
        HostActivity.authorizeWith("JCODE-1");
        NativeProbe.callLibrary("weiXinLogin");
        StringBuilder events = new StringBuilder();
        boolean done = framesUntil(() -> {
            String more = NativeProbe.takeLoginEvents();
            if (!more.isEmpty()) events.append(events.length() > 0 ? "," : "").append(more);
            return events.toString().contains("headImage");
        });
        check("login: the chain ends", done, "events <" + events + ">");
        expect("login: listener", "finished true,headImage", events.toString());
        String requests = NativeProbe.takeRequests();
        expect("login: requests",
               Arrays.asList("getWeiXinAccessToken", "getWeiXinUserInfo", "bindWxUser", "createWeiXinUserHeadImage"),
               tags(requests));
        check("login: the code from Java is in the token request", requests.contains("&code=JCODE-1\n"), requests);
        expect("login: stored openid", "OPEN-J", NativeProbe.storedOpenid());
        expect("login: host calls", Arrays.asList("weiXinLogin()V"), HostActivity.takeCalls());
    }

    private static void emptyAndNullCodesAreFailedLogins() {
        // On the main thread the entry runs at once.
        JniTestHelper.winXinLoginOnResp("");
        expect("empty code: told at once", "finished false", NativeProbe.takeLoginEvents());

        // From another thread it waits for the next frame.
        onAHostThread(() -> JniTestHelper.winXinLoginOnResp(null));
        expect("null code: nothing before a frame", "", NativeProbe.takeLoginEvents());
        frames(1);
        expect("null code: told on the main thread", "finished false", NativeProbe.takeLoginEvents());
        expect("empty and null codes: no request", "", NativeProbe.takeRequests());
    }

    private static void onAHostThread(Runnable r) {
        Thread host = new Thread(r, "ad network");
        host.start();
        try {
            host.join();
        } catch (InterruptedException e) {
            throw new IllegalStateException(e);
        }
    }

    private static void rewardedVideoResultsFromAJavaThread() {
        // A text is taken whole: "1" and a NUL do not make a "1".
        for (String result : new String[] {"1", "0", "1\u0000x"}) {
            String video = "video " + result.replace("\u0000", "\\0");
            NativeProbe.showRewardVideo();
            List<String> shown = HostActivity.takeCalls();
            boolean gdt = shown.equals(Arrays.asList("showGDTRewardVideo()V"));
            check(video + ": the library asks the host to show one",
                  gdt || shown.equals(Arrays.asList("showBudRewardVideo()V")), shown.toString());
            onAHostThread(() -> {
                if (gdt) {
                    JniTestHelper.gdtRewardVideoWillShow();
                    JniTestHelper.gdtRewardVideoFinished(result);
                } else {
                    JniTestHelper.budRewardVideoWillShow();
                    JniTestHelper.budRewardVideoFinished(result);
                }
            });
            expect(video + ": nothing before a frame", "", NativeProbe.takeVideoEvents());
            frames(1);
            expect(video + ": will show at the next frame", "willShow", NativeProbe.takeVideoEvents());
            frames(6);  // the result is passed on 0.1 s later
            String rewarded = result.equals("1") ? "true" : "false";
            expect(video + ": the result on the main thread",
                   "finished " + rewarded + " " + rewarded, NativeProbe.takeVideoEvents());
        }

        onAHostThread(JniTestHelper::requestNextRewardVideo);
        expect("next video: nothing before a frame", Arrays.asList(), HostActivity.takeCalls());
        frames(1);
        List<String> preload = HostActivity.takeCalls();
        check("next video: preloaded at the next frame",
              preload.equals(Arrays.asList("requestGDTRewardVideo()V"))
                  || preload.equals(Arrays.asList("requestBudRewardVideo()V")),
              preload.toString());
    }

    private static void interstitialEventsFromAJavaThread() {
        // Two shows: the rotation takes turns between the networks.
        for (int show = 1; show <= 2; show++) {
            NativeProbe.showInterstitial();
            List<String> shown = HostActivity.takeCalls();
            boolean gdt = shown.equals(Arrays.asList("showGDTInterstitial()V"));
            check("interstitial " + show + ": the library asks the host to show one",
                  gdt || shown.equals(Arrays.asList("showBudScreenVideo()V")), shown.toString());
            onAHostThread(() -> {
                if (gdt) {
                    JniTestHelper.gdtInterstitialWillShow();
                    JniTestHelper.gdtInterstitialFinished();
                } else {
                    JniTestHelper.budScreenVideoWillShow();
                    JniTestHelper.budScreenVideoFinished();
                }
            });
            expect("interstitial " + show + ": nothing before a frame", "", NativeProbe.takeInterstitialEvents());
            frames(1);
            expect("interstitial " + show + ": both events at the next frame", "willShow,finished",
                   NativeProbe.takeInterstitialEvents());
        }
    }

    private static void hostMethodsArriveWithTheirSignatures() {
        // The host method, the text the library receives, the calls the host records.
        String[][] table = {
            {"getOpenUUIDValue", UUID, ""},
            {"getAndroidIDValue", ANDROID_ID, ""},
            {"getDeviceInfo", DEVICE_INFO, ""},
            {"copyToClipboard", "", "copyToClipboard(Ljava/lang/String;)V 邀请码 AB12 😀"},
            {"weiXinLogin", "", "weiXinLogin()V"},
            {"setHaveAgreeSecre", "", "setHaveAgreeSecre(Ljava/lang/String;)V 1|setHaveAgreeSecre(Ljava/lang/String;)V 0"},
            {"requestBanner", "", "requestBanner(Ljava/lang/String;)V bud"},
            {"hiddenBanner", "", "hiddenBanner()V"},
            {"requestGDTRewardVideo", "", "requestGDTRewardVideo()V"},
            {"showGDTRewardVideo", "", "showGDTRewardVideo()V"},
            {"requestBudRewardVideo", "", "requestBudRewardVideo()V"},
            {"requestBudRewardVideoAudit", "", "requestBudRewardVideoAudit()V"},
            {"showBudRewardVideo", "", "showBudRewardVideo()V"},
            {"showBudRewardVideoAudit", "", "showBudRewardVideoAudit()V"},
            {"requestGDTInterstitial", "", "requestGDTInterstitial()V"},
            {"showGDTInterstitial", "", "showGDTInterstitial()V"},
            {"requestBudScreenVideo", "", "requestBudScreenVideo()V"},
            {"showBudScreenVideo", "", "showBudScreenVideo()V"},
            {"openURL", "", "openURL(Ljava/lang/String;)V http://127.0.0.1:8093/zqfz_store.html|openURL(Ljava/lang/String;)V http://127.0.0.1:8093/zqfz_agreement.html"},
            {"shareTo", "",
             "shareTo(Ljava/lang/String;Z)V /data/分享/share_image.jpg false|shareTo(Ljava/lang/String;Z)V /data/分享/share_image.jpg true"},
        };
        for (String[] row : table) {
            String got = NativeProbe.callLibrary(row[0]);
            expect("host " + row[0] + ": result", row[1], got);
            String recorded = String.join("|", HostActivity.takeCalls());
            expect("host " + row[0] + ": call", row[2], recorded);
        }
    }

    private static void missingMethodsChangeNothing() {
        String got = NativeProbe.missingCalls();
        expect("missing: empty results, nothing pending",
               "method=[];void method=[];signature=[];class=[];throwing=[];has=[no];", got);
        expect("missing: no host call", Arrays.asList(), HostActivity.takeCalls());

        HostActivity.deviceInfo = null;
        expect("a null text from the host is empty", "", NativeProbe.callLibrary("getDeviceInfo"));
        HostActivity.deviceInfo = DEVICE_INFO;
    }

    private static boolean nativeThreadAlive() {
        for (Thread t : Thread.getAllStackTraces().keySet())
            if (t.getName().equals(NATIVE_THREAD)) return true;
        return false;
    }

    private static void manyCallsFromBothKindsOfThread() {
        final int n = 100_000;
        expect("100000 calls on a Java thread", n, NativeProbe.bridgeCalls(n, false, UUID));
        expect("100000 calls on a native thread", n, NativeProbe.bridgeCalls(n, true, UUID));
        check("the native thread was detached when it ended", !nativeThreadAlive(), "still attached");
    }
}
