#pragma once

#include <jni.h>

#include <string>
#include <utility>

// The engine's side of a Java host: the VM, the host's class loader, the
// threads the VM does not know, and strings both ways.
namespace engine::jni {

// Keeps the VM and the class loader that loaded anchorClass, so the host's
// classes resolve from any thread: the VM's own lookup on a thread that it
// did not start sees only the system classes. Called from JNI_OnLoad. Without
// an anchor class, classes are looked up with the VM's own lookup.
void initialize(JavaVM* vm, JNIEnv* env, jclass anchorClass);
JavaVM* javaVM();

// The calling thread's environment. A thread the VM does not know is
// attached (as a daemon, so it never holds the VM open) and detached when it
// ends. Null without a VM.
JNIEnv* currentEnv();

// True, after clearing it, when an exception was pending.
bool clearException(JNIEnv* env);

// The class by its slash-separated name ("org/zqfz/HostActivity") through the
// kept class loader: a local reference, or null with no exception pending.
jclass findClass(JNIEnv* env, const std::string& slashName);

// A Java string as UTF-8 (a null string gives ""), and UTF-8 as a new Java
// string (a local reference; null only when the VM is out of memory). Not
// the VM's modified UTF-8: characters beyond the basic plane survive.
std::string toUtf8(JNIEnv* env, jstring text);
jstring toJava(JNIEnv* env, const std::string& text);

// A local reference, deleted when it goes out of scope: calls on a thread
// that never returns to Java would otherwise keep every reference alive.
template <typename T>
class LocalRef {
public:
    LocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
    ~LocalRef() {
        if (ref_) env_->DeleteLocalRef(ref_);
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    LocalRef(LocalRef&& other) noexcept : env_(other.env_), ref_(std::exchange(other.ref_, nullptr)) {}
    LocalRef& operator=(LocalRef&& other) noexcept {
        if (this != &other) {
            if (ref_) env_->DeleteLocalRef(ref_);
            env_ = other.env_;
            ref_ = std::exchange(other.ref_, nullptr);
        }
        return *this;
    }

    T get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }

private:
    JNIEnv* env_;
    T ref_;
};

}  // namespace engine::jni

namespace engine::jni {

// Binds the natives one by one, so a host class that lacks some of them
// still gets the others; each missing one is logged. Returns how many bound.
size_t registerNatives(JNIEnv* env, jclass cls, const JNINativeMethod* methods, size_t count,
                       const char* className);

}  // namespace engine::jni
