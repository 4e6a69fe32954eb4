#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/AppCommentUtil.h"
#include "core/AppConfigParamUtil.h"
#include "core/HostActivityBridge.h"
#include "core/JniTestHelper.h"
#include "core/PubUserDefaultUtil.h"
#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Random.h"
#include "engine/ui/Label.h"
#include "rewards/RewardVideoUtil.h"
#include "support/FakeHost.h"
#include "support/RecordedAnalytics.h"
#include "support/ScriptedHttp.h"
#include "ui/common/PopupTestEnv.h"
#include "ui/common/PubPopWinLayer.h"
#include "ui/common/PubToastUtil.h"

namespace rewardstest {

// The host's ten advertising methods and the banner's two.
inline const std::vector<std::string>& adMethods() {
    static const std::vector<std::string> names = {
        "requestGDTRewardVideo",      "showGDTRewardVideo",  "requestBudRewardVideo",
        "requestBudRewardVideoAudit", "showBudRewardVideo",  "showBudRewardVideoAudit",
        "requestGDTInterstitial",     "showGDTInterstitial", "requestBudScreenVideo",
        "showBudScreenVideo",         "hiddenBanner"};
    return names;
}

// 2026-01-01 12:00 UTC.
constexpr int64_t kNowMillis = 1767268800000;

// A running screen with the built pictures, a host that has every ad method
// and records what it is asked, a backend that answers every write
// "success", and the recorded analytics, toasts and log.
class RewardsTest : public popuptest::PopupTest {
protected:
    void SetUp() override {
        popuptest::PopupTest::SetUp();
        engine::Clock::setFixedMillis(kNowMillis);
        host.returns(HostActivityBridge::kClassName, "getOpenUUIDValue", "U-1");
        host.returns(HostActivityBridge::kClassName, "getAndroidIDValue", "A-1");
        for (const std::string& m : adMethods()) host.provide(HostActivityBridge::kClassName, m, "()V");
        host.provide(HostActivityBridge::kClassName, "requestBanner", engine::HostBridge::kVoidWithString);
        http = testsupport::ScriptedHttp::install();
        http->setResponder([](const testsupport::ScriptedHttp::Request&) {
            return testsupport::ScriptedHttp::Reply{true, 200, "{\"code\":\"success\"}", ""};
        });
        PubToastUtil::clearRecent();
        AppConfigParamUtil::getInstance()->setAppConfigInfo({});
        engine::setLogSink([this](engine::LogLevel, const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        RewardVideoUtil::getInstance()->setDelegate(nullptr);
        engine::setLogSink(nullptr);
        engine::HttpClient::destroyInstance();
        engine::Clock::useSystemClock();
        popuptest::PopupTest::TearDown();
    }

    // The app-wide switches, as the "params_config" row would hold them.
    static void params(const std::string& text) {
        AppConfigInfo info;
        info.id = 1;
        info.name = "params_config";
        info.type = 3;
        info.config_params = text;
        AppConfigParamUtil::getInstance()->setAppConfigInfo(info);
    }

    // Seeds the one random source so that the next getRandNum(lo, hi) gives want.
    static void seedForDraw(uint64_t lo, uint64_t hi, uint64_t want) {
        for (uint32_t seed = 1; seed < 100000; ++seed) {
            engine::Random::seed(seed);
            if (AppCommentUtil::getRandNum(lo, hi) == want) {
                engine::Random::seed(seed);
                return;
            }
        }
        FAIL() << "no seed draws " << want;
    }

    // The host's network reports the end of the video; the service passes it on 0.1 s later.
    static void videoEnds(const char* result) {
        budRewardVideoFinished(result);
        testsupport::advance(0.15);
    }

    // The bodies of the requests to this operation sent so far, waiting up
    // to patience for n of them (a check that no more come waits it out).
    std::vector<std::string> sentTo(const std::string& operation, size_t n,
                                    std::chrono::milliseconds patience = std::chrono::seconds(5)) {
        std::vector<std::string> out;
        for (auto waited = std::chrono::milliseconds(0); waited <= patience;
             waited += std::chrono::milliseconds(10)) {
            out.clear();
            for (auto& r : http->requests())
                if (r.url.find("/" + operation + "/") != std::string::npos) out.push_back(r.body);
            if (out.size() >= n) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return out;
    }
    std::vector<std::string> coinEvents(size_t n) { return sentTo("saveGoldCoin", n); }
    // Long enough for a queued request to reach the transport.
    static constexpr std::chrono::milliseconds kNoMore{300};
    // The part of a coin event's body that the popups choose.
    static std::string eventFields(int goldcoin, int levelid, int leveltype, int eventId,
                                   const std::string& name) {
        return "&goldcoin=" + std::to_string(goldcoin) + "&levelid=" + std::to_string(levelid) +
               "&leveltype=" + std::to_string(leveltype) + "&event_id=" + std::to_string(eventId) +
               "&event_name=" + AppCommentUtil::UrlEncode(name) + "&";
    }

    size_t shows() const {
        return host.count("showBudRewardVideo") + host.count("showGDTRewardVideo") +
               host.count("showBudRewardVideoAudit");
    }

    static std::string text(engine::Node* parent, int tag) {
        auto* label = dynamic_cast<engine::Label*>(parent->getChildByTag(tag));
        return label ? label->getString() : "<none>";
    }
    // The message of the message box shown on the popup; empty when none.
    static std::string messageBoxText(engine::Node* popup) {
        std::string message;
        for (engine::Node* child : popup->getChildren())
            if (auto* box = dynamic_cast<PubPopWinLayer*>(child)) message = box->getWinInfo().message;
        return message;
    }

    // Taps the OK button of the popup's message box away.
    static void dismissMessageBox(engine::Node* popup) {
        for (engine::Node* child : popup->getChildren())
            if (auto* box = dynamic_cast<PubPopWinLayer*>(child))
                testsupport::tap(
                    testsupport::findByTags(box, {PubPopWinLayer::kMenuTag, PubPopWinLayer::kOkTag}));
    }
    static void tapTag(engine::Node* popup, int tag) {
        engine::Node* button = popup->getChildByTag(tag);
        ASSERT_NE(button, nullptr) << "no button tagged " << tag;
        testsupport::tap(button);
    }
    static size_t clicks() {
        size_t n = 0;
        for (auto& e : engine::AudioEngine::getInstance()->playedEffects()) n += e == "sound/onclick.mp3";
        return n;
    }

    testsupport::FakeHost host;
    testsupport::RecordedAnalytics analytics;
    std::shared_ptr<testsupport::ScriptedHttp> http;
    std::vector<std::string> logLines;
};

}  // namespace rewardstest
