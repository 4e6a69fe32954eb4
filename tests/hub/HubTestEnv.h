#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ScreenRegistry.h"
#include "core/AppConfigParamUtil.h"
#include "core/HostActivityBridge.h"
#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/HttpClient.h"
#include "net/PubHttpRequestUtil.h"
#include "support/FakeHost.h"
#include "support/ScriptedHttp.h"
#include "ui/common/PopupTestEnv.h"
#include "ui/common/PubToastUtil.h"

namespace hubtest {

// 2026-01-01 12:00 local time on the engine's clock.
constexpr int64_t kNowMillis = 1767268800000;

// The built pictures, a fresh writable folder, a host with the device, consent
// and ad methods, a backend that holds every request until the test answers,
// empty screen slots, and the recorded toasts and log.
class HubTest : public popuptest::PopupTest {
protected:
    void SetUp() override {
        popuptest::PopupTest::SetUp();
        engine::Clock::setFixedMillis(kNowMillis);
        const std::string cls = HostActivityBridge::kClassName;
        host.returns(cls, "getOpenUUIDValue", "U-1");
        host.returns(cls, "getAndroidIDValue", "A-1");
        host.provide(cls, "setHaveAgreeSecre", engine::HostBridge::kVoidWithString);
        for (const char* m : {"requestBudRewardVideo", "requestGDTRewardVideo", "requestBudRewardVideoAudit"})
            host.provide(cls, m, "()V");
        http = testsupport::ScriptedHttp::install();
        PubToastUtil::clearRecent();
        ScreenRegistry::clear();
        engine::setLogSink([this](engine::LogLevel, const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        PubHttpRequestUtil::getInstance()->setDelegate(nullptr);
        engine::setLogSink(nullptr);
        ScreenRegistry::clear();
        popuptest::PopupTest::TearDown();
        engine::HttpClient::destroyInstance();
        engine::Clock::useSystemClock();
    }

    static size_t inFlight() { return engine::HttpClient::getInstance()->requestsInFlight(); }
    // The tags of the first n requests to arrive at the transport.
    std::vector<std::string> arrivedTags(size_t n) {
        std::vector<std::string> tags;
        if (!http->waitForRequests(n)) return tags;
        for (auto& r : http->requests()) tags.push_back(r.tag);
        return tags;
    }
    size_t preloads() const {
        return host.count("requestBudRewardVideo") + host.count("requestGDTRewardVideo") +
               host.count("requestBudRewardVideoAudit");
    }
    size_t logged(const std::string& part) const {
        size_t n = 0;
        for (auto& line : logLines) n += line.find(part) != std::string::npos;
        return n;
    }

    testsupport::FakeHost host;
    std::shared_ptr<testsupport::ScriptedHttp> http;
    std::vector<std::string> logLines;
};

}  // namespace hubtest
