#pragma once

#include <string>
#include <vector>

#include "core/PubUserDefaultUtil.h"
#include "core/PubWXLoginAdapterDelegate.h"
#include "engine/base/MainThread.h"

// Every login listener call as one line ("finished true", "finished false",
// "headImage"), with what the player state held and the thread at that moment.
class RecordingLoginListener : public PubWXLoginAdapterDelegate {
public:
    std::vector<std::string> calls;
    bool allOnMainThread = true;
    // The stored identity and flag when "finished" was last called.
    std::string openidWhenTold;
    bool loggedInWhenTold = false;

    void weiXinLoginFinished(bool ok) override {
        allOnMainThread = allOnMainThread && engine::isMainThread();
        openidWhenTold = PubUserDefaultUtil::getUserWxOpenid();
        loggedInWhenTold = PubUserDefaultUtil::getUserWxIsLogin();
        calls.push_back(ok ? "finished true" : "finished false");
    }
    void weiXinUserHeadImageFinished() override {
        allOnMainThread = allOnMainThread && engine::isMainThread();
        calls.push_back("headImage");
    }
};
