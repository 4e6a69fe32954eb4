#include "ui/common/ServiceListeners.h"

#include "core/PubWXLoginAdapter.h"
#include "net/PubHttpRequestUtil.h"
#include "rewards/InterstitialUtil.h"
#include "rewards/RewardVideoUtil.h"
#include "ui/common/PubToastUtil.h"

ListenerSlot<PubHttpRequestUtilDelegate> backendAnswerListener(PubHttpRequestUtilDelegate* owner) {
    return {[] { return PubHttpRequestUtil::getInstance()->getDelegate(); },
            [](PubHttpRequestUtilDelegate* l) { PubHttpRequestUtil::getInstance()->setDelegate(l); }, owner};
}

// Uses the client's file-load getter and setter. The delegate type is the same as in
// backendAnswerListener(), so the compiler does not notice if the two slots are mixed up.
ListenerSlot<PubHttpRequestUtilDelegate> backendFileListener(PubHttpRequestUtilDelegate* owner) {
    return {[] { return PubHttpRequestUtil::getInstance()->getFileLoadDelegate(); },
            [](PubHttpRequestUtilDelegate* l) { PubHttpRequestUtil::getInstance()->setFileLoadDelegate(l); },
            owner};
}

ListenerSlot<PubWXLoginAdapterDelegate> weiXinLoginListener(PubWXLoginAdapterDelegate* owner) {
    return {[] { return PubWXLoginAdapter::getInstance()->getDelegate(); },
            [](PubWXLoginAdapterDelegate* l) { PubWXLoginAdapter::getInstance()->setDelegate(l); }, owner};
}

ListenerSlot<RewardVideoUtilDelegate> rewardVideoListener(RewardVideoUtilDelegate* owner) {
    return {[] { return RewardVideoUtil::getInstance()->getDelegate(); },
            [](RewardVideoUtilDelegate* l) { RewardVideoUtil::getInstance()->setDelegate(l); }, owner};
}

ListenerSlot<InterstitialUtilDelegate> interstitialListener(InterstitialUtilDelegate* owner) {
    // Only a claim makes the service; a release from a screen that never
    // asked for one must not fix its switches before the base data arrives.
    return {[]() -> InterstitialUtilDelegate* {
                InterstitialUtil* service = InterstitialUtil::getInstanceIfMade();
                return service ? service->getDelegate() : nullptr;
            },
            [](InterstitialUtilDelegate* l) { InterstitialUtil::getInstance()->setDelegate(l); }, owner};
}

void showBackendToasts() {
    PubHttpRequestUtil::getInstance()->setToastListener(
        [](const std::string& text, bool longer) { PubToastUtil::showToast(text, longer); });
}
