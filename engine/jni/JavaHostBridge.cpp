/*
 * Calls static Java methods by class, name and signature, and returns their string results. A call
 * first checks the signature and arguments without touching the VM, then finds the method,
 * converts the arguments, invokes it and turns the result or exception back into C++ terms. The
 * signature check comes first because the VM trusts the values it is handed to match the method.
 * No path through a call leaves a new exception pending.
 */
#include "engine/jni/JavaHostBridge.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/jni/JniSupport.h"

namespace engine::jni {
namespace {

constexpr const char* kStringType = "Ljava/lang/String;";

// Unsupported also stands for a failed read, so a parser needs no separate error value.
enum class Type { Void, String, Boolean, Unsupported };

// One type at the start of text (advanced past it).
Type readType(const char*& text) {
    if (*text == 'V') return ++text, Type::Void;
    if (*text == 'Z') return ++text, Type::Boolean;
    const size_t n = std::char_traits<char>::length(kStringType);
    if (std::char_traits<char>::compare(text, kStringType, n) == 0) return text += n, Type::String;
    return Type::Unsupported;
}

// The result stays Unsupported until parsed, so an unfilled shape never looks callable.
struct Shape {
    std::vector<Type> params;
    Type result = Type::Unsupported;
};

// "(Ljava/lang/String;Z)V" into its parameter and result types; false for
// any type the host methods of the game do not use.
bool parseSignature(const std::string& signature, Shape& shape) {
    const char* p = signature.c_str();
    if (*p++ != '(') return false;
    // The end of the text also stops the loop, so "(Z" fails at the check for the closing bracket.
    while (*p && *p != ')') {
        const Type t = readType(p);
        // V is refused here because void is valid only as a result.
        if (t != Type::String && t != Type::Boolean) return false;
        shape.params.push_back(t);
    }
    if (*p++ != ')') return false;
    shape.result = readType(p);
    // Nothing may follow the result, and a boolean result is refused: "(Z)V" passes, "()Z" and
    // "()VV" do not.
    return *p == '\0' && (shape.result == Type::Void || shape.result == Type::String);
}

// The VM reads each jvalue by the signature's type, so a string passed where Z is declared would
// be misread.
bool argsFit(const Shape& shape, const std::vector<HostBridge::Arg>& args) {
    if (args.size() != shape.params.size()) return false;
    for (size_t i = 0; i < args.size(); ++i)
        if (args[i].isBool != (shape.params[i] == Type::Boolean)) return false;
    return true;
}

// The static method, or null with no exception pending. cls receives the class.
jmethodID lookUp(JNIEnv* env, const std::string& className, const std::string& method,
                 const std::string& signature, LocalRef<jclass>& cls) {
    cls = LocalRef<jclass>(env, findClass(env, className));
    if (!cls) return nullptr;
    if (jmethodID id = env->GetStaticMethodID(cls.get(), method.c_str(), signature.c_str())) return id;
    clearException(env);
    return nullptr;
}

// The host's exception, taken and cleared, in the log: the host's bug must
// not become the library's.
void logThrown(JNIEnv* env, const std::string& className, const std::string& method) {
    // The throwable must be taken before the clear, which drops it, and the clear must precede the
    // lookups below, which JNI forbids while an exception is pending.
    LocalRef<jthrowable> thrown(env, env->ExceptionOccurred());
    env->ExceptionClear();
    std::string what = "an exception";
    LocalRef<jclass> objectClass(env, env->FindClass("java/lang/Object"));
    jmethodID toString =
        objectClass ? env->GetMethodID(objectClass.get(), "toString", "()Ljava/lang/String;") : nullptr;
    if (thrown && toString) {
        LocalRef<jstring> text(env, static_cast<jstring>(env->CallObjectMethod(thrown.get(), toString)));
        // toString is host code and may throw too; the log then keeps the general wording.
        if (!clearException(env) && text) what = toUtf8(env, text.get());
    }
    clearException(env);
    logError("Java host: %s.%s threw %s", className.c_str(), method.c_str(), what.c_str());
}

}  // namespace

bool JavaHostBridge::call(const std::string& className, const std::string& method,
                          const std::string& signature, const std::vector<HostBridge::Arg>& args,
                          std::string* result) {
    // Cleared first, so every failure leaves an empty result rather than an old one.
    if (result) result->clear();
    Shape shape;
    if (!parseSignature(signature, shape) || !argsFit(shape, args)) {
        logError("Java host: %s.%s cannot be called with the signature %s and %zu arguments",
                 className.c_str(), method.c_str(), signature.c_str(), args.size());
        return false;
    }
    JNIEnv* env = currentEnv();
    if (!env) return false;
    // Another call's exception is not ours to clear, and the VM takes no call while it is pending.
    if (env->ExceptionCheck()) {
        logError("Java host: %s.%s not called: an exception is pending", className.c_str(), method.c_str());
        return false;
    }
    LocalRef<jclass> cls(env, nullptr);
    jmethodID id = lookUp(env, className, method, signature, cls);
    if (!id) return false;

    std::vector<jvalue> values(args.size());
    // Owns the Java strings that values merely points at, so it must live until the method
    // returns.
    std::vector<LocalRef<jstring>> texts;
    texts.reserve(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i].isBool) {
            values[i].z = args[i].flag ? JNI_TRUE : JNI_FALSE;
        } else {
            texts.emplace_back(env, toJava(env, args[i].text));
            values[i].l = texts.back().get();
        }
    }
    // Stays null for a void method, which toUtf8 turns into an empty result.
    LocalRef<jstring> text(env, nullptr);
    if (shape.result == Type::Void)
        env->CallStaticVoidMethodA(cls.get(), id, values.data());
    else
        text = LocalRef<jstring>(
            env, static_cast<jstring>(env->CallStaticObjectMethodA(cls.get(), id, values.data())));
    // A method that threw was still called, so the answer is true with an empty result.
    if (env->ExceptionCheck()) {
        logThrown(env, className, method);
        return true;
    }
    if (result) *result = toUtf8(env, text.get());
    return true;
}

// Tests only the lookup: a method taking an int can be found here, yet call refuses its signature.
bool JavaHostBridge::hasMethod(const std::string& className, const std::string& method,
                               const std::string& signature) {
    JNIEnv* env = currentEnv();
    if (!env || env->ExceptionCheck()) return false;
    LocalRef<jclass> cls(env, nullptr);
    return lookUp(env, className, method, signature, cls) != nullptr;
}

void useJavaHostBridge() {
    // Static, so the pointer handed over stays valid after this function returns.
    static JavaHostBridge bridge;
    HostBridge::setBackend(&bridge);
}

}  // namespace engine::jni
