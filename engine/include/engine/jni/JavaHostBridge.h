#pragma once

#include "engine/platform/HostBridge.h"

namespace engine::jni {

// Host calls into the Java VM kept by initialize(). Each call looks the
// class and the static method up anew. A missing class or method, or a
// signature whose types the bridge does not pass, makes the call do nothing
// and leaves no exception pending; an exception thrown by the host's method
// is logged and cleared, and a text result is then "". Calls from threads
// the VM does not know attach them; every local reference is freed.
class JavaHostBridge : public HostBridge::Backend {
public:
    bool call(const std::string& className, const std::string& method, const std::string& signature,
              const std::vector<HostBridge::Arg>& args, std::string* result) override;
    bool hasMethod(const std::string& className, const std::string& method,
                   const std::string& signature) override;
};

// Puts the Java VM's host in place of the registry.
void useJavaHostBridge();

}  // namespace engine::jni
