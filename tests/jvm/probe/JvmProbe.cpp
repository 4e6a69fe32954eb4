// The JVM tests' view from inside the library: a small native library of
// their own, linked against the game's shared library (so it shares the
// game's services), bound to the Java class NativeProbe.
#include <jni.h>

#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/AppConstants.h"
#include "core/AppConfigParamUtil.h"
#include "core/HostActivityBridge.h"
#include "core/PubCommentUtilAdapter.h"
#include "core/PubUserDefaultUtil.h"
#include "core/PubWXLoginAdapter.h"
#include "core/PubWXLoginAdapterDelegate.h"
#include "engine/base/MainThread.h"
#include "engine/jni/JniSupport.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/HttpTransport.h"
#include "engine/platform/UrlOpener.h"
#include "net/PubHttpRequestUtil.h"
#include "rewards/BannerAdapter.h"
#include "rewards/BudRewardVideoAdapter.h"
#include "rewards/BudScreenVideoAdapter.h"
#include "rewards/GDTInterstitialAdapter.h"
#include "rewards/GDTRewardVideoAdapter.h"
#include "rewards/InterstitialUtil.h"
#include "rewards/InterstitialUtilDelegate.h"
#include "rewards/RewardVideoUtil.h"
#include "rewards/RewardVideoUtilDelegate.h"

using engine::HostBridge;
using engine::jni::toJava;
using engine::jni::toUtf8;

namespace {

// Lets Java tests drive the game library and read back, as text, what it did. JNI_OnLoad binds the
// kNatives table to NativeProbe. Some natives start an action on the library's singletons, and the
// matching take functions hand out what the recorders or the scripted transport noted since the
// last take. Those objects are function-local statics, so they outlive the single native call.
// callLibrary goes through the game's services, while missingCalls and bridgeCalls test HostBridge
// directly. This constant is the host class those direct calls name.
const std::string kHost = HostActivityBridge::kClassName;

// Answers each request at once by its tag, as WeChat and the backend answer a login.
class WeChatTransport : public engine::HttpTransport {
public:
    // The same openid goes into the token answer and the user info answer, so the two agree within
    // one login.
    explicit WeChatTransport(std::string openid) : openid_(std::move(openid)) {}

    // Only the request list is locked; openid_ does not change after construction. A tag without a
    // branch still gets status 200, with an empty body.
    void perform(const engine::HttpRequest& request, engine::HttpResponse& response) override {
        const std::string& tag = request.getTag();
        {
            // A request may run on a thread of the HTTP client while a Java test takes the list.
            std::lock_guard<std::mutex> lock(mutex_);
            lines_ += tag + " " + request.getUrl() + "\n";
        }
        // The openid is pasted into the JSON as it is, so it must not need escaping. The head
        // image is binary: the first four bytes are given with an explicit length and followed by
        // 64 filler bytes, 68 in all.
        std::string body;
        if (tag == "getWeiXinAccessToken")
            body = R"({"access_token":"TOKEN-J","expires_in":7200,"openid":")" + openid_ +
                   R"(","unionid":"UJ"})";
        else if (tag == "getWeiXinUserInfo")
            body = R"({"openid":")" + openid_ +
                   R"(","nickname":"小明😀","headimgurl":"https://img.example/h.jpg","unionid":"UJ"})";
        else if (tag == "bindWxUser")
            body = R"({"code":"success","errMsg":""})";
        else if (tag == "createWeiXinUserHeadImage")
            body = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(64, 'p');
        response.setSucceed(true);
        response.setResponseCode(200);
        // Copied by iterators, so the picture's bytes pass through unchanged.
        response.setResponseData(std::vector<char>(body.begin(), body.end()));
    }

    // Hands out the list and empties it in one step under the lock, so a request is reported once.
    std::string take() {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(lines_, std::string());
    }

private:
    std::string openid_;
    std::mutex mutex_;
    std::string lines_;
};

// Null until scriptWeChat has run, which takeRequests allows for.
std::shared_ptr<WeChatTransport>& transport() {
    static std::shared_ptr<WeChatTransport> t;
    return t;
}

// A listener's calls, "," between them; main thread only, like every listener of the library.
class Events {
public:
    // A call on the wrong thread is marked in the text itself, for example "finished
    // true,headImage off the main thread", so a plain comparison in the Java test exposes it.
    void add(const std::string& event) {
        if (!events_.empty()) events_ += ",";
        events_ += event + (engine::isMainThread() ? "" : " off the main thread");
    }
    // There is no lock here, so this belongs on the main thread as much as add does.
    std::string take() { return std::exchange(events_, std::string()); }

private:
    std::string events_;
};

class LoginRecorder : public PubWXLoginAdapterDelegate, public Events {
public:
    void weiXinLoginFinished(bool ok) override { add(ok ? "finished true" : "finished false"); }
    void weiXinUserHeadImageFinished() override { add("headImage"); }
};

class VideoRecorder : public RewardVideoUtilDelegate, public Events {
public:
    void rewardVideoWillShow() override { add("willShow"); }
    // The first word is rewarded and the second verified: "finished true false" is a reward that
    // was not verified.
    void rewardVideoFinished(bool rewarded, bool verified) override {
        add(std::string("finished ") + (rewarded ? "true" : "false") + " " + (verified ? "true" : "false"));
    }
};

class InterstitialRecorder : public InterstitialUtilDelegate, public Events {
public:
    void interstitialWillShow() override { add("willShow"); }
    void interstitialFinished() override { add("finished"); }
};

// Created on first use and then kept at one address, so the library can hold the plain pointer it
// gets as a delegate. The two functions below work the same way.
InterstitialRecorder& interstitialRecorder() {
    static InterstitialRecorder r;
    return r;
}

LoginRecorder& loginRecorder() {
    static LoginRecorder r;
    return r;
}

VideoRecorder& videoRecorder() {
    static VideoRecorder r;
    return r;
}

// Each call puts a new transport in place with an empty list. Lines not yet taken from the
// previous one can no longer be reached through takeRequests.
void JNICALL scriptWeChat(JNIEnv* env, jclass, jstring openid) {
    transport() = std::make_shared<WeChatTransport>(toUtf8(env, openid));
    engine::HttpClient::getInstance()->setTransport(transport());
}

jstring JNICALL takeRequests(JNIEnv* env, jclass) {
    return toJava(env, transport() ? transport()->take() : "");
}

void JNICALL listenToLogin(JNIEnv*, jclass) {
    PubWXLoginAdapter::getInstance()->setDelegate(&loginRecorder());
}

jstring JNICALL takeLoginEvents(JNIEnv* env, jclass) {
    return toJava(env, loginRecorder().take());
}

void JNICALL showRewardVideo(JNIEnv*, jclass) {
    // Set before the video is asked for, so that a willShow reported from within that call is not
    // missed.
    RewardVideoUtil::getInstance()->setDelegate(&videoRecorder());
    RewardVideoUtil::getInstance()->showVideoReward();
}

jstring JNICALL takeVideoEvents(JNIEnv* env, jclass) {
    return toJava(env, videoRecorder().take());
}

void JNICALL showInterstitial(JNIEnv*, jclass) {
    InterstitialUtil::getInstance()->setDelegate(&interstitialRecorder());
    InterstitialUtil::getInstance()->showInterstitial();
}

jstring JNICALL takeInterstitialEvents(JNIEnv* env, jclass) {
    return toJava(env, interstitialRecorder().take());
}

// Reads the stored value rather than a recorded event, so a test can tell that the login was
// saved.
jstring JNICALL storedOpenid(JNIEnv* env, jclass) {
    return toJava(env, PubUserDefaultUtil::getUserWxOpenid());
}

// The library's own call of each host method, as its services make it.
std::string libraryCall(const std::string& method) {
    using Call = std::function<std::string()>;
    auto none = [](std::function<void()> fn) -> Call { return [fn] { return fn(), std::string(); }; };
    static const std::map<std::string, Call> calls = {
        {"getOpenUUIDValue", [] { return PubCommentUtilAdapter::getOpenUUIDValue(); }},
        {"getAndroidIDValue", [] { return PubCommentUtilAdapter::getIDFAValue(); }},
        {"getDeviceInfo", [] { return PubCommentUtilAdapter::getDeviceInfo(); }},
        {"copyToClipboard", none([] { PubCommentUtilAdapter::copyToClipboard("邀请码 AB12 😀"); })},
        {"weiXinLogin", none([] { PubWXLoginAdapter::getInstance()->weiXinlogin(); })},
        {"setHaveAgreeSecre", none([] {
             PubUserDefaultUtil::setHaveAgreeSecret(true);
             PubUserDefaultUtil::setHaveAgreeSecret(false);
         })},
        // The banner's switch is off in the shipped database: base data turns it on first.
        {"requestBanner", none([] {
             PubHttpRequestUtil::getInstance()->baseDataParse(
                 R"({"code":"success","appconfiglist":[{"id":70,"name":"params_config","type":3,"sortby":1,)"
                 R"("status":1,"config_params":"open_banner=1"}]})");
             AppConfigParamUtil::getInstance()->initAppConfigInfo();
             BannerAdapter::getInstance()->requestBanner();
         })},
        {"hiddenBanner", none([] { BannerAdapter::getInstance()->hiddenBanner(); })},
        {"requestGDTRewardVideo", none([] { GDTRewardVideoAdapter::getInstance()->requestRewardVideo(); })},
        {"showGDTRewardVideo", none([] { GDTRewardVideoAdapter::getInstance()->showRewardVideo(); })},
        {"requestBudRewardVideo", none([] { BudRewardVideoAdapter::getInstance()->requestRewardVideo(); })},
        {"requestBudRewardVideoAudit",
         none([] { BudRewardVideoAdapter::getInstance()->requestRewardVideoAudit(); })},
        {"showBudRewardVideo", none([] { BudRewardVideoAdapter::getInstance()->showRewardVideo(); })},
        {"showBudRewardVideoAudit",
         none([] { BudRewardVideoAdapter::getInstance()->showRewardVideoAudit(); })},
        {"requestGDTInterstitial",
         none([] { GDTInterstitialAdapter::getInstance()->requestInterstitial(); })},
        {"showGDTInterstitial", none([] { GDTInterstitialAdapter::getInstance()->showInterstitial(); })},
        {"requestBudScreenVideo", none([] { BudScreenVideoAdapter::getInstance()->requestVideo(); })},
        {"showBudScreenVideo", none([] { BudScreenVideoAdapter::getInstance()->showVideo(); })},
        // The rate-us popup and the settings' rows open their pages through the engine.
        {"openURL", none([] {
             engine::UrlOpener::openURL(RATE_US_URL);
             engine::UrlOpener::openURL(AGREEMENT_URL);
         })},
        // The share-picture popup hands its file over like this.
        {"shareTo", none([] {
             HostActivityBridge::callVoidWithStringBool("shareTo", "/data/分享/share_image.jpg", false);
             HostActivityBridge::callVoidWithStringBool("shareTo", "/data/分享/share_image.jpg", true);
         })},
    };
    auto it = calls.find(method);
    return it == calls.end() ? "no such call in the probe" : it->second();
}

jstring JNICALL callLibrary(JNIEnv* env, jclass, jstring hostMethod) {
    return toJava(env, libraryCall(toUtf8(env, hostMethod)));
}

// Makes calls that cannot succeed and reports for each the result and whether a Java exception was
// left behind. The result is computed before note runs, so its exception check comes after the
// call. An empty result with nothing pending reads "method=[];", and one with an exception left
// reads "method=[] pending;".
jstring JNICALL missingCalls(JNIEnv* env, jclass) {
    std::string out;
    auto note = [&](const std::string& what, const std::string& result) {
        out += what + "=[" + result + "]" + (env->ExceptionCheck() ? " pending" : "") + ";";
    };
    note("method", HostBridge::callString(kHost, "noSuchMethod"));
    // A void call has no result to pass along, so it is made first and noted on the next line for
    // its exception state alone.
    HostBridge::callVoid(kHost, "noSuchMethod");
    note("void method", "");
    // The method exists but takes a string, so asking for it without arguments and with a string
    // result does not match its signature.
    note("signature", HostBridge::callString(kHost, "copyToClipboard"));
    // Adds a suffix to the host's class name, so the class lookup itself is what fails.
    note("class",
         HostBridge::callString(HostActivityBridge::kClassName + std::string("Gone"), "getDeviceInfo"));
    note("throwing", HostBridge::callString(kHost, "failingMethod"));
    note("has", HostBridge::hasMethod(kHost, "noSuchMethod", HostBridge::kVoid) ? "yes" : "no");
    return toJava(env, out);
}

// Makes n calls through the bridge and counts the answers equal to the expected text, so a full
// success returns n.
jint JNICALL bridgeCalls(JNIEnv* env, jclass, jint n, jboolean onNativeThread, jstring expected) {
    // Converted before any thread starts, because env and the string reference are valid only on
    // the calling thread.
    const std::string want = toUtf8(env, expected);
    jint matched = 0;
    auto run = [&] {
        for (jint i = 0; i < n; ++i)
            if (HostBridge::callString(kHost, "getOpenUUIDValue") == want) ++matched;
    };
    // A new std::thread is not attached to the JVM, so this branch tests how the bridge gets an
    // environment there. The join comes before the return, which keeps the captured locals alive
    // and lets the counter do without a lock.
    if (onNativeThread)
        std::thread(run).join();
    else
        run();
    return matched;
}

// Each signature must match both the Java declaration and the function here, leaving out env and
// the class: "(IZLjava/lang/String;)I" is int, boolean and String in, int out. The casts are there
// because some jni.h versions declare these fields as plain char pointers.
const JNINativeMethod kNatives[] = {
    {const_cast<char*>("scriptWeChat"), const_cast<char*>("(Ljava/lang/String;)V"),
     reinterpret_cast<void*>(scriptWeChat)},
    {const_cast<char*>("takeRequests"), const_cast<char*>("()Ljava/lang/String;"),
     reinterpret_cast<void*>(takeRequests)},
    {const_cast<char*>("listenToLogin"), const_cast<char*>("()V"), reinterpret_cast<void*>(listenToLogin)},
    {const_cast<char*>("takeLoginEvents"), const_cast<char*>("()Ljava/lang/String;"),
     reinterpret_cast<void*>(takeLoginEvents)},
    {const_cast<char*>("showRewardVideo"), const_cast<char*>("()V"),
     reinterpret_cast<void*>(showRewardVideo)},
    {const_cast<char*>("takeVideoEvents"), const_cast<char*>("()Ljava/lang/String;"),
     reinterpret_cast<void*>(takeVideoEvents)},
    {const_cast<char*>("showInterstitial"), const_cast<char*>("()V"),
     reinterpret_cast<void*>(showInterstitial)},
    {const_cast<char*>("takeInterstitialEvents"), const_cast<char*>("()Ljava/lang/String;"),
     reinterpret_cast<void*>(takeInterstitialEvents)},
    {const_cast<char*>("storedOpenid"), const_cast<char*>("()Ljava/lang/String;"),
     reinterpret_cast<void*>(storedOpenid)},
    {const_cast<char*>("callLibrary"), const_cast<char*>("(Ljava/lang/String;)Ljava/lang/String;"),
     reinterpret_cast<void*>(callLibrary)},
    {const_cast<char*>("missingCalls"), const_cast<char*>("()Ljava/lang/String;"),
     reinterpret_cast<void*>(missingCalls)},
    {const_cast<char*>("bridgeCalls"), const_cast<char*>("(IZLjava/lang/String;)I"),
     reinterpret_cast<void*>(bridgeCalls)},
};

}  // namespace

// The JVM looks this function up by name when the library is loaded. Returning JNI_ERR makes the
// load fail in Java.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    const std::string name = ZQFZ_JAVA_PACKAGE_PATH "/NativeProbe";
    // During JNI_OnLoad the lookup uses the class loader that is loading this library, so the
    // test's own class can be found.
    jclass probe = env->FindClass(name.c_str());
    if (!probe) return JNI_ERR;
    const size_t bound =
        engine::jni::registerNatives(env, probe, kNatives, std::size(kNatives), name.c_str());
    env->DeleteLocalRef(probe);
    // A partly bound table counts as a failure: with 11 of the 12 natives bound the library does
    // not load, instead of a later test failing on the missing one.
    return bound == std::size(kNatives) ? JNI_VERSION_1_6 : JNI_ERR;
}
