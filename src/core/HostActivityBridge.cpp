/*
 * Forwards calls to the engine's HostBridge with the activity class name filled in, so callers
 * name just the method. The function chosen fixes which argument and result types the host's
 * method is called with.
 */
#include "core/HostActivityBridge.h"

#include "engine/platform/HostBridge.h"

using engine::HostBridge;

void HostActivityBridge::callVoid(const std::string& method) {
    HostBridge::callVoid(kClassName, method);
}

std::string HostActivityBridge::callString(const std::string& method) {
    return HostBridge::callString(kClassName, method);
}

void HostActivityBridge::callVoidWithString(const std::string& method, const std::string& text) {
    HostBridge::callVoidWithString(kClassName, method, text);
}

void HostActivityBridge::callVoidWithStringBool(const std::string& method, const std::string& text,
                                                bool flag) {
    HostBridge::callVoidWithStringBool(kClassName, method, text, flag);
}
