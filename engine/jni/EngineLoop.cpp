#include "engine/jni/EngineLoop.h"

#include <iterator>

#include "engine/base/Director.h"
#include "engine/base/MainThread.h"
#include "engine/jni/JniSupport.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/GLView.h"

namespace engine::jni {
namespace {

// The host calls these one after another (the attributes from its UI thread,
// the rest from the thread that runs the frames), never at once.
struct Loop {
    ApplicationFactory factory;
    std::unique_ptr<Application> app;
    bool launched = false;
};

Loop& loop() {
    static Loop l;
    return l;
}

// The application not launched yet, made when there is none.
Application* unlaunchedApplication() {
    Loop& l = loop();
    if (l.launched) {
        l.app.reset();  // a second start replaces the first
        l.launched = false;
    }
    if (!l.app && l.factory) l.app = l.factory();
    return l.app.get();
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
    Application* app = unlaunchedApplication();
    if (!app) return JNI_FALSE;
    app->initGLContextAttrs();
    loop().launched = true;
    return app->applicationDidFinishLaunching() ? JNI_TRUE : JNI_FALSE;
}

// The host configures its GL view with these before it exists: red, green,
// blue, alpha, depth and stencil bits and the multisampling count, or null
// when the application leaves them to the platform.
jintArray JNICALL nativeGLContextAttrs(JNIEnv* env, jclass) {
    Application* app = loop().app ? loop().app.get() : unlaunchedApplication();
    if (!app) return nullptr;
    app->initGLContextAttrs();
    const auto attrs = GLView::getGLContextAttrs();
    if (!attrs) return nullptr;
    const jint values[] = {attrs->redBits,   attrs->greenBits,   attrs->blueBits,          attrs->alphaBits,
                           attrs->depthBits, attrs->stencilBits, attrs->multisamplingCount};
    jintArray array = env->NewIntArray(static_cast<jsize>(std::size(values)));
    if (!array) return nullptr;  // out of memory, pending for the host
    env->SetIntArrayRegion(array, 0, static_cast<jsize>(std::size(values)), values);
    return array;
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
        {const_cast<char*>("nativeGLContextAttrs"), const_cast<char*>("()[I"),
         reinterpret_cast<void*>(nativeGLContextAttrs)},
        {const_cast<char*>("nativeFrame"), const_cast<char*>("(F)V"), reinterpret_cast<void*>(nativeFrame)},
        {const_cast<char*>("nativePause"), const_cast<char*>("()V"), reinterpret_cast<void*>(nativePause)},
        {const_cast<char*>("nativeResume"), const_cast<char*>("()V"), reinterpret_cast<void*>(nativeResume)},
    };
    return registerNatives(env, loopClass, methods, std::size(methods), className);
}

}  // namespace engine::jni
