/*
 * Forwards requests and shows to the host by method name, and hands the host's events to the
 * current delegate or drops them when none is set. The one instance is created on first use and
 * never deleted.
 */
#include "rewards/GDTInterstitialAdapter.h"

#include "core/HostActivityBridge.h"

GDTInterstitialAdapter* GDTInterstitialAdapter::getInstance() {
    static GDTInterstitialAdapter* instance = new GDTInterstitialAdapter();
    return instance;
}

void GDTInterstitialAdapter::requestInterstitial() {
    HostActivityBridge::callVoid("requestGDTInterstitial");
}

void GDTInterstitialAdapter::showInterstitial() {
    HostActivityBridge::callVoid("showGDTInterstitial");
}

void GDTInterstitialAdapter::interstitialWillShow() {
    if (delegate) delegate->gdtInterstitialWillShow();
}

void GDTInterstitialAdapter::interstitialFinished() {
    if (delegate) delegate->gdtInterstitialFinished();
}
