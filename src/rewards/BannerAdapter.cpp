/*
 * Passes banner requests and their removal to the host; only the request depends on the
 * configuration switch, so a banner already up can still be hidden after the switch goes off.
 */
#include "rewards/BannerAdapter.h"

#include "core/AppConfigParamUtil.h"
#include "core/HostActivityBridge.h"

BannerAdapter* BannerAdapter::getInstance() {
    static BannerAdapter* instance = new BannerAdapter();
    return instance;
}

void BannerAdapter::requestBanner() {
    if (!AppConfigParamUtil::getInstance()->isOpenBanner()) return;
    HostActivityBridge::callVoidWithString("requestBanner", "bud");
}

void BannerAdapter::hiddenBanner() {
    HostActivityBridge::callVoid("hiddenBanner");
}
