#include "core/PubCommentUtilAdapter.h"

#include "core/HostActivityBridge.h"

std::string PubCommentUtilAdapter::getOpenUUIDValue() {
    return HostActivityBridge::callString("getOpenUUIDValue");
}

std::string PubCommentUtilAdapter::getIDFAValue() {
    return HostActivityBridge::callString("getAndroidIDValue");
}

std::string PubCommentUtilAdapter::getDeviceInfo() {
    return HostActivityBridge::callString("getDeviceInfo");
}

void PubCommentUtilAdapter::copyToClipboard(std::string text) {
    HostActivityBridge::callVoidWithString("copyToClipboard", text);
}

void PubCommentUtilAdapter::openURL(const std::string& url) {
    HostActivityBridge::callVoidWithString("openURL", url);
}
