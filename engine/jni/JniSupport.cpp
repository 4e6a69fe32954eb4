#include "engine/jni/JniSupport.h"

#include <algorithm>
#include <atomic>
#include <iterator>

#include "engine/base/Log.h"
#include "engine/base/Utf16.h"

namespace engine::jni {
namespace {

struct Vm {
    JavaVM* vm = nullptr;
    jobject loader = nullptr;  // a global reference, or null for the VM's own lookup
    jmethodID loadClass = nullptr;
};

// Set once at load time, read from every thread afterwards.
std::atomic<const Vm*> g_vm{nullptr};

// Detaches, when the thread ends, a thread that currentEnv attached.
struct Attachment {
    bool attached = false;
    ~Attachment() {
        const Vm* vm = g_vm.load();
        if (attached && vm) vm->vm->DetachCurrentThread();
    }
};
thread_local Attachment t_attachment;

// Whether the VM's own lookup on this thread sees the host's classes. It does
// on the VM's threads inside a native call of a host class (the main thread
// among them), and is far cheaper than asking the kept loader; it does not on
// threads the VM did not start, nor where it once missed a class the kept
// loader then found.
thread_local bool t_vmLookupSeesHost = true;

}  // namespace

void initialize(JavaVM* vm, JNIEnv* env, jclass anchorClass) {
    // Never freed: any thread may still be reading the one it replaces.
    auto* state = new Vm();
    state->vm = vm;
    if (env && anchorClass) {
        LocalRef<jclass> classClass(env, env->FindClass("java/lang/Class"));
        LocalRef<jclass> loaderClass(env, env->FindClass("java/lang/ClassLoader"));
        jmethodID getLoader =
            classClass ? env->GetMethodID(classClass.get(), "getClassLoader", "()Ljava/lang/ClassLoader;")
                       : nullptr;
        jmethodID loadClass = loaderClass ? env->GetMethodID(loaderClass.get(), "loadClass",
                                                             "(Ljava/lang/String;)Ljava/lang/Class;")
                                          : nullptr;
        if (getLoader && loadClass) {
            LocalRef<jobject> loader(env, env->CallObjectMethod(anchorClass, getLoader));
            if (!clearException(env) && loader) {
                state->loader = env->NewGlobalRef(loader.get());
                state->loadClass = loadClass;
            }
        }
        if (clearException(env) || !state->loader)
            logWarn("Java host: no class loader of its own; classes resolve only on the VM's threads");
    }
    g_vm.store(state);
}

JavaVM* javaVM() {
    const Vm* vm = g_vm.load();
    return vm ? vm->vm : nullptr;
}

JNIEnv* currentEnv() {
    const Vm* vm = g_vm.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    const jint got = vm->vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (got == JNI_OK) return env;
    if (got != JNI_EDETACHED) return nullptr;
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("zqfz native"), nullptr};
    if (vm->vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        logError("Java host: could not attach a thread to the VM");
        return nullptr;
    }
    t_attachment.attached = true;
    t_vmLookupSeesHost = false;
    return env;
}

bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

jclass findClass(JNIEnv* env, const std::string& slashName) {
    const Vm* vm = g_vm.load();
    const bool haveLoader = vm && vm->loader;
    if (!haveLoader || t_vmLookupSeesHost) {
        if (jclass cls = env->FindClass(slashName.c_str())) return cls;
        clearException(env);
        if (!haveLoader) return nullptr;
    }
    std::string dotted = slashName;
    std::replace(dotted.begin(), dotted.end(), '/', '.');
    LocalRef<jstring> name(env, toJava(env, dotted));
    if (!name) return nullptr;
    auto cls = static_cast<jclass>(env->CallObjectMethod(vm->loader, vm->loadClass, name.get()));
    if (clearException(env)) {
        if (cls) env->DeleteLocalRef(cls);
        return nullptr;
    }
    if (cls) t_vmLookupSeesHost = false;
    return cls;
}

std::string toUtf8(JNIEnv* env, jstring text) {
    if (!text) return "";
    const jsize length = env->GetStringLength(text);
    // Short texts (ids, codes, paths) need no allocation for the copy.
    char16_t small[256];
    std::u16string large;
    char16_t* units = small;
    if (length > static_cast<jsize>(std::size(small))) {
        large.resize(length);
        units = large.data();
    }
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units));
    return utf16ToUtf8(units, static_cast<size_t>(length));
}

jstring toJava(JNIEnv* env, const std::string& text) {
    const std::u16string units = utf8ToUtf16(text);
    jstring s =
        env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (clearException(env)) return nullptr;
    return s;
}

}  // namespace engine::jni

namespace engine::jni {

size_t registerNatives(JNIEnv* env, jclass cls, const JNINativeMethod* methods, size_t count,
                       const char* className) {
    size_t bound = 0;
    for (size_t i = 0; i < count; ++i) {
        if (env->RegisterNatives(cls, &methods[i], 1) == JNI_OK) {
            ++bound;
            continue;
        }
        clearException(env);
        logWarn("Java host: %s declares no native %s%s", className, methods[i].name, methods[i].signature);
    }
    return bound;
}

}  // namespace engine::jni
