/*
 * Forwards each rewarded-video call to the host by method name and hands the host's events to the
 * delegate, dropping those that arrive while none is set.
 */
#include "rewards/BudRewardVideoAdapter.h"

#include "core/HostActivityBridge.h"

BudRewardVideoAdapter* BudRewardVideoAdapter::getInstance() {
    static BudRewardVideoAdapter* instance = new BudRewardVideoAdapter();
    return instance;
}

void BudRewardVideoAdapter::requestRewardVideo() {
    HostActivityBridge::callVoid("requestBudRewardVideo");
}

void BudRewardVideoAdapter::requestRewardVideoAudit() {
    HostActivityBridge::callVoid("requestBudRewardVideoAudit");
}

void BudRewardVideoAdapter::showRewardVideo() {
    HostActivityBridge::callVoid("showBudRewardVideo");
}

void BudRewardVideoAdapter::showRewardVideoAudit() {
    HostActivityBridge::callVoid("showBudRewardVideoAudit");
}

void BudRewardVideoAdapter::videoWillShow() {
    if (delegate) delegate->budRewardVideoWillShow();
}

void BudRewardVideoAdapter::videoFinished(const std::string& text) {
    // The comparison is exact: "1" gives true, while "0", "true" or an empty text still reports
    // the end, with false.
    if (delegate) delegate->budRewardVideoFinished(text == "1");
}
