// The library as a Java host loads it: the VM and the host's class loader
// are kept, host calls go through the VM (pages to open among them), and the
// native methods of the host's JniTestHelper class and of the engine's loop
// class are bound.
#include <jni.h>

#include <iterator>

#include "app/AppShell.h"
#include "core/HostActivityBridge.h"
#include "core/JniTestHelper.h"
#include "core/PubCommentUtilAdapter.h"
#include "engine/base/Log.h"
#include "engine/jni/EngineLoop.h"
#include "engine/jni/JavaHostBridge.h"
#include "engine/jni/JniSupport.h"
#include "engine/platform/UrlOpener.h"

namespace {

using engine::jni::LocalRef;
using engine::jni::toUtf8;

// Each copies what the host passes whole (a null string is "", an embedded
// NUL stays) and hands over to the entry of the same name, which takes the
// work to the main thread.
void JNICALL jniWinXinLoginOnResp(JNIEnv* env, jclass, jstring code) {
    winXinLoginOnResp(toUtf8(env, code));
}

void JNICALL jniGdtRewardVideoFinished(JNIEnv* env, jclass, jstring result) {
    gdtRewardVideoFinished(toUtf8(env, result));
}

void JNICALL jniBudRewardVideoFinished(JNIEnv* env, jclass, jstring result) {
    budRewardVideoFinished(toUtf8(env, result));
}

// The entries without arguments, each bound to its C++ entry.
template <void (*entry)()>
void JNICALL jniEntry(JNIEnv*, jclass) {
    entry();
}

JNINativeMethod native(const char* name, const char* signature, void* fn) {
    return {const_cast<char*>(name), const_cast<char*>(signature), fn};
}

const JNINativeMethod kHelperNatives[] = {
    native("winXinLoginOnResp", "(Ljava/lang/String;)V", reinterpret_cast<void*>(jniWinXinLoginOnResp)),
    native("requestNextRewardVideo", "()V", reinterpret_cast<void*>(jniEntry<requestNextRewardVideo>)),
    native("gdtRewardVideoWillShow", "()V", reinterpret_cast<void*>(jniEntry<gdtRewardVideoWillShow>)),
    native("gdtRewardVideoFinished", "(Ljava/lang/String;)V",
           reinterpret_cast<void*>(jniGdtRewardVideoFinished)),
    native("budRewardVideoWillShow", "()V", reinterpret_cast<void*>(jniEntry<budRewardVideoWillShow>)),
    native("budRewardVideoFinished", "(Ljava/lang/String;)V",
           reinterpret_cast<void*>(jniBudRewardVideoFinished)),
    native("gdtInterstitialWillShow", "()V", reinterpret_cast<void*>(jniEntry<gdtInterstitialWillShow>)),
    native("gdtInterstitialFinished", "()V", reinterpret_cast<void*>(jniEntry<gdtInterstitialFinished>)),
    native("budScreenVideoWillShow", "()V", reinterpret_cast<void*>(jniEntry<budScreenVideoWillShow>)),
    native("budScreenVideoFinished", "()V", reinterpret_cast<void*>(jniEntry<budScreenVideoFinished>)),
};

// The VM's own lookup, which during loading sees the host's classes.
LocalRef<jclass> hostClass(JNIEnv* env, const char* name) {
    jclass cls = env->FindClass(name);
    engine::jni::clearException(env);
    return LocalRef<jclass>(env, cls);
}

}  // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;

    // The loader that found the host's classes is kept for the threads that come later.
    LocalRef<jclass> helper = hostClass(env, HostActivityBridge::kNativesClassName);
    LocalRef<jclass> loopClass = hostClass(env, HostActivityBridge::kEngineLoopClassName);
    engine::jni::initialize(vm, env, helper ? helper.get() : loopClass.get());
    engine::jni::useJavaHostBridge();
    // The phone has no xdg-open: its pages open through the host.
    engine::UrlOpener::setHandler(&PubCommentUtilAdapter::openURL);

    if (helper)
        engine::jni::registerNatives(env, helper.get(), kHelperNatives, std::size(kHelperNatives),
                                     HostActivityBridge::kNativesClassName);
    else
        engine::logWarn("Java host: no class %s; the host cannot reach the library",
                        HostActivityBridge::kNativesClassName);
    if (loopClass)
        engine::jni::registerEngineLoop(env, loopClass.get(), HostActivityBridge::kEngineLoopClassName,
                                        [] { return AppShell::createApplication(); });
    else
        engine::logWarn("Java host: no class %s; the library cannot be started",
                        HostActivityBridge::kEngineLoopClassName);
    return JNI_VERSION_1_6;
}
