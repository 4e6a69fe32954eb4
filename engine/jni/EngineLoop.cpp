#include "engine/jni/EngineLoop.h"

#include <iterator>

#include "engine/base/Director.h"
#include "engine/base/MainThread.h"
#include "engine/jni/JniSupport.h"
#include "engine/platform/FileUtils.h"

namespace engine::jni {
namespace {

// Touched only on the thread that runs the frames.
struct Loop {
    ApplicationFactory factory;
    std::unique_ptr<Application> app;
};

Loop& loop() {
    static Loop l;
    return l;
}

std::string asFolder(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

jboolean JNICALL nativeStart(JNIEnv* env, jclass, jint width, jint height, jstring resourceDir,
                             jstring writableDir) {
    markMainThread();
    auto* files = FileUtils::getInstance();
    files->setDefaultResourceRootPath(asFolder(toUtf8(env, resourceDir)));
    const std::string writable = asFolder(toUtf8(env, writableDir));
    if (!writable.empty()) {
        files->createDirectory(writable);
        files->setWritablePath(writable);
    }
    Director::getInstance()->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    if (!loop().factory) return JNI_FALSE;
    loop().app.reset();
    loop().app = loop().factory();
    return loop().app && loop().app->applicationDidFinishLaunching() ? JNI_TRUE : JNI_FALSE;
}

void JNICALL nativeFrame(JNIEnv*, jclass, jfloat seconds) {
    Director::getInstance()->frame(seconds);
}

void JNICALL nativePause(JNIEnv*, jclass) {
    if (loop().app) loop().app->applicationDidEnterBackground();
}

void JNICALL nativeResume(JNIEnv*, jclass) {
    if (loop().app) loop().app->applicationWillEnterForeground();
}

}  // namespace

size_t registerEngineLoop(JNIEnv* env, jclass loopClass, const char* className, ApplicationFactory factory) {
    loop().factory = std::move(factory);
    static const JNINativeMethod methods[] = {
        {const_cast<char*>("nativeStart"), const_cast<char*>("(IILjava/lang/String;Ljava/lang/String;)Z"),
         reinterpret_cast<void*>(nativeStart)},
        {const_cast<char*>("nativeFrame"), const_cast<char*>("(F)V"), reinterpret_cast<void*>(nativeFrame)},
        {const_cast<char*>("nativePause"), const_cast<char*>("()V"), reinterpret_cast<void*>(nativePause)},
        {const_cast<char*>("nativeResume"), const_cast<char*>("()V"), reinterpret_cast<void*>(nativeResume)},
    };
    return registerNatives(env, loopClass, methods, std::size(methods), className);
}

}  // namespace engine::jni
