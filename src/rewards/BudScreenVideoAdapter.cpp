/*
 * Forwards the full-screen video's request and show to the host by method name and passes its
 * events to the delegate; the end carries no result, and an event without a delegate is dropped.
 */
#include "rewards/BudScreenVideoAdapter.h"

#include "core/HostActivityBridge.h"

BudScreenVideoAdapter* BudScreenVideoAdapter::getInstance() {
    static BudScreenVideoAdapter* instance = new BudScreenVideoAdapter();
    return instance;
}

void BudScreenVideoAdapter::requestVideo() {
    HostActivityBridge::callVoid("requestBudScreenVideo");
}

void BudScreenVideoAdapter::showVideo() {
    HostActivityBridge::callVoid("showBudScreenVideo");
}

void BudScreenVideoAdapter::videoWillShow() {
    if (delegate) delegate->budScreenVideoWillShow();
}

void BudScreenVideoAdapter::videoFinished() {
    if (delegate) delegate->budScreenVideoFinished();
}
