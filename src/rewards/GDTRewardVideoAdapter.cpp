/*
 * Forwards requests and shows to the host by method name, and passes its events to the current
 * delegate, turning the finishing text into a bool; without a delegate the events are dropped.
 */
#include "rewards/GDTRewardVideoAdapter.h"

#include "core/HostActivityBridge.h"

GDTRewardVideoAdapter* GDTRewardVideoAdapter::getInstance() {
    static GDTRewardVideoAdapter* instance = new GDTRewardVideoAdapter();
    return instance;
}

void GDTRewardVideoAdapter::requestRewardVideo() {
    HostActivityBridge::callVoid("requestGDTRewardVideo");
}

void GDTRewardVideoAdapter::showRewardVideo() {
    HostActivityBridge::callVoid("showGDTRewardVideo");
}

void GDTRewardVideoAdapter::videoWillShow() {
    if (delegate) delegate->gdtRewardVideoWillShow();
}

void GDTRewardVideoAdapter::videoFinished(const std::string& text) {
    if (delegate) delegate->gdtRewardVideoFinished(text == "1");
}
