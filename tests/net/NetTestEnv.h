#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/HostActivityBridge.h"
#include "core/PubMd5Util.h"
#include "core/PubUserDefaultUtil.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/UserDefault.h"
#include "net/PubHttpRequestUtil.h"
#include "net/RecordingListener.h"
#include "support/EngineHarness.h"
#include "support/FakeHost.h"
#include "support/RecordedAnalytics.h"
#include "support/ScriptedHttp.h"
#include "support/TempDir.h"
#include "ui/common/PubToastUtil.h"
#include "ui/common/ServiceListeners.h"

namespace nettest {

// Has to equal the key the client signs with, or no signature from signatureOf would match.
const std::string kSignKey = "0123456789abcdef0123456789abcdef";
// 2026-01-01 12:00:00.750 UTC: three quarters of a second past a whole second.
const int64_t kNowMillis = 1767268800750;
// The fraction is cut, not rounded: rounding 1767268800750 ms would give 1767268801, so a rounding
// client would be noticed.
const int64_t kNowSeconds = 1767268800;

inline PubHttpRequestUtil* net() {
    return PubHttpRequestUtil::getInstance();
}

// The signature the backend recomputes, from the signed text alone.
inline std::string signatureOf(const std::string& signedText) {
    return md5(signedText + "&" + md5(kSignKey));
}

// A fresh writable folder and key-value store, a fixed clock, a host with
// device ids, the scripted transport, recorded analytics, toasts and log.
class NetTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        testsupport::EngineTest::SetUp();
        engine::FileUtils::getInstance()->setWritablePath(dir.path());
        engine::Clock::setFixedMillis(kNowMillis);
        host.returns(HostActivityBridge::kClassName, "getOpenUUIDValue", "U-1");
        host.returns(HostActivityBridge::kClassName, "getAndroidIDValue", "A-1");
        host.returns(HostActivityBridge::kClassName, "getDeviceInfo", "&model=desk&os=linux");
        http = testsupport::ScriptedHttp::install();
        PubToastUtil::clearRecent();
        showBackendToasts();
        engine::setMinLogLevel(engine::LogLevel::Debug);
        engine::setLogSink([this](engine::LogLevel level, const std::string& line) {
            logLines.push_back({level, line});
        });
    }
    void TearDown() override {
        net()->setDelegate(nullptr);
        net()->setFileLoadDelegate(nullptr);
        engine::setLogSink(nullptr);
        engine::setMinLogLevel(engine::LogLevel::Info);
        engine::HttpClient::destroyInstance();
        engine::UserDefault::destroyInstance();
        engine::Clock::useSystemClock();
        testsupport::EngineTest::TearDown();
        engine::FileUtils::destroyInstance();
    }

    // Answers the next unanswered request with this tag and runs its completion.
    void answer(const std::string& tag, const std::string& body, long status = 200) {
        http->respondTo(tag, status, body);
        settle();
    }
    void answerIndex(size_t index, const std::string& body, long status = 200) {
        http->respond(index, status, body);
        settle();
    }
    void failIndex(size_t index) {
        http->fail(index);
        settle();
    }

    // Runs completions on this thread until n of them have run; only the
    // HTTP client posts to the main-thread queue here.
    void settle(size_t n = 1) {
        // The steady clock is used because engine::Clock is frozen for the test and would never
        // reach a deadline.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        size_t ran = 0;
        while (ran < n) {
            // One drain can run several completions, so ran may pass n; the loop only asks for at
            // least n.
            ran += engine::drainMainThreadQueue();
            if (ran >= n) break;
            if (std::chrono::steady_clock::now() > deadline) {
                // ADD_FAILURE marks the test as failed but does not stop it, so the caller carries
                // on after the return.
                ADD_FAILURE() << "waited for " << n << " completions, " << ran << " ran";
                return;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    // Needs at least one recorded request, since back() on an empty sequence is undefined.
    std::string lastRequestUrl() { return http->requests().back().url; }

    bool logged(engine::LogLevel level, const std::string& part) const {
        // The level has to be equal, not merely as severe, while the text may be any part of the
        // line.
        for (auto& [l, line] : logLines)
            if (l == level && line.find(part) != std::string::npos) return true;
        return false;
    }

    std::string fileText(const std::string& relative) const {
        return engine::FileUtils::getInstance()->getStringFromFile(dir.path() + relative);
    }
    bool fileExists(const std::string& relative) const {
        return engine::FileUtils::getInstance()->isFileExist(dir.path() + relative);
    }

    testsupport::TempDir dir;
    testsupport::FakeHost host;
    testsupport::RecordedAnalytics analytics;
    std::shared_ptr<testsupport::ScriptedHttp> http;
    // SetUp attaches neither listener; a test that wants to see calls passes one to the client
    // itself.
    RecordingListener listener;
    RecordingListener fileListener;
    std::vector<std::pair<engine::LogLevel, std::string>> logLines;
};

}  // namespace nettest
