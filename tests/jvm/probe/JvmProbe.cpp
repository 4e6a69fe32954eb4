// The JVM tests' view from inside the library: a small native library of
// their own, linked against the game's shared library (so it shares the
// game's services), bound to the Java class NativeProbe.
#include <jni.h>

#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

using engine::HostBridge;
using engine::jni::toJava;
using engine::jni::toUtf8;

namespace {

const std::string kHost = HostActivityBridge::kClassName;

// Answers each request at once by its tag, as WeChat and the backend answer a login.
class WeChatTransport : public engine::HttpTransport {
public:
    explicit WeChatTransport(std::string openid) : openid_(std::move(openid)) {}

    void perform(const engine::HttpRequest& request, engine::HttpResponse& response) override {
        const std::string& tag = request.getTag();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_ += tag + " " + request.getUrl() + "\n";
        }
        std::string body;
        if (tag == "getWeiXinAccessToken")
            body = R"({"access_token":"TOKEN-J","expires_in":7200,"openid":")" + openid_ + R"(","unionid":"UJ"})";
        else if (tag == "getWeiXinUserInfo")
            body = R"({"openid":")" + openid_ +
                   R"(","nickname":"小明😀","headimgurl":"https://img.example/h.jpg","unionid":"UJ"})";
        else if (tag == "bindWxUser")
            body = R"({"code":"success","errMsg":""})";
        else if (tag == "createWeiXinUserHeadImage")
            body = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(64, 'p');
        response.setSucceed(true);
        response.setResponseCode(200);
        response.setResponseData(std::vector<char>(body.begin(), body.end()));
    }

    std::string take() {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(lines_, std::string());
    }

private:
    std::string openid_;
    std::mutex mutex_;
    std::string lines_;
};

std::shared_ptr<WeChatTransport>& transport() {
    static std::shared_ptr<WeChatTransport> t;
    return t;
}

// Main thread only, like every listener of the library.
class LoginRecorder : public PubWXLoginAdapterDelegate {
public:
    void weiXinLoginFinished(bool ok) override { add(ok ? "finished true" : "finished false"); }
    void weiXinUserHeadImageFinished() override { add("headImage"); }
    std::string take() { return std::exchange(events_, std::string()); }

private:
    void add(const std::string& event) {
        if (!events_.empty()) events_ += ",";
        events_ += event + (engine::isMainThread() ? "" : " off the main thread");
    }
    std::string events_;
};

LoginRecorder& loginRecorder() {
    static LoginRecorder r;
    return r;
}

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

jstring JNICALL storedOpenid(JNIEnv* env, jclass) {
    return toJava(env, PubUserDefaultUtil::getUserWxOpenid());
}

// The library's own call of each host method, as its screens and services make it.
jstring JNICALL callLibrary(JNIEnv* env, jclass, jstring hostMethod) {
    const std::string method = toUtf8(env, hostMethod);
    std::string result;
    if (method == "getOpenUUIDValue") {
        result = PubCommentUtilAdapter::getOpenUUIDValue();
    } else if (method == "getAndroidIDValue") {
        result = PubCommentUtilAdapter::getIDFAValue();
    } else if (method == "getDeviceInfo") {
        result = PubCommentUtilAdapter::getDeviceInfo();
    } else if (method == "copyToClipboard") {
        PubCommentUtilAdapter::copyToClipboard("邀请码 AB12 😀");
    } else if (method == "weiXinLogin") {
        PubWXLoginAdapter::getInstance()->weiXinlogin();
    } else if (method == "setHaveAgreeSecre") {
        PubUserDefaultUtil::setHaveAgreeSecret(true);
        PubUserDefaultUtil::setHaveAgreeSecret(false);
    } else if (method == "requestBanner") {
        HostActivityBridge::callVoidWithString("requestBanner", "bud");
    } else if (method == "shareTo") {
        HostActivityBridge::callVoidWithStringBool("shareTo", "/data/分享/share_image.jpg", false);
        HostActivityBridge::callVoidWithStringBool("shareTo", "/data/分享/share_image.jpg", true);
    } else {
        // The ()V methods of the ad networks and the banner.
        HostActivityBridge::callVoid(method);
    }
    return toJava(env, result);
}

jstring JNICALL missingCalls(JNIEnv* env, jclass) {
    std::string out;
    auto note = [&](const std::string& what, const std::string& result) {
        out += what + "=[" + result + "]" + (env->ExceptionCheck() ? " pending" : "") + ";";
    };
    note("method", HostBridge::callString(kHost, "noSuchMethod"));
    HostBridge::callVoid(kHost, "noSuchMethod");
    note("void method", "");
    note("signature", HostBridge::callString(kHost, "copyToClipboard"));
    note("class", HostBridge::callString(HostActivityBridge::kClassName + std::string("Gone"), "getDeviceInfo"));
    note("throwing", HostBridge::callString(kHost, "failingMethod"));
    note("has", HostBridge::hasMethod(kHost, "noSuchMethod", HostBridge::kVoid) ? "yes" : "no");
    return toJava(env, out);
}

jint JNICALL bridgeCalls(JNIEnv* env, jclass, jint n, jboolean onNativeThread, jstring expected) {
    const std::string want = toUtf8(env, expected);
    jint matched = 0;
    auto run = [&] {
        for (jint i = 0; i < n; ++i)
            if (HostBridge::callString(kHost, "getOpenUUIDValue") == want) ++matched;
    };
    if (onNativeThread)
        std::thread(run).join();
    else
        run();
    return matched;
}

const JNINativeMethod kNatives[] = {
    {const_cast<char*>("scriptWeChat"), const_cast<char*>("(Ljava/lang/String;)V"),
     reinterpret_cast<void*>(scriptWeChat)},
    {const_cast<char*>("takeRequests"), const_cast<char*>("()Ljava/lang/String;"),
     reinterpret_cast<void*>(takeRequests)},
    {const_cast<char*>("listenToLogin"), const_cast<char*>("()V"), reinterpret_cast<void*>(listenToLogin)},
    {const_cast<char*>("takeLoginEvents"), const_cast<char*>("()Ljava/lang/String;"),
     reinterpret_cast<void*>(takeLoginEvents)},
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

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    const std::string name = ZQFZ_JAVA_PACKAGE_PATH "/NativeProbe";
    jclass probe = env->FindClass(name.c_str());
    if (!probe) return JNI_ERR;
    const size_t bound = engine::jni::registerNatives(env, probe, kNatives, std::size(kNatives), name.c_str());
    env->DeleteLocalRef(probe);
    return bound == std::size(kNatives) ? JNI_VERSION_1_6 : JNI_ERR;
}
