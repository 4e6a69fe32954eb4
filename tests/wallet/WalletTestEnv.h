#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/HostActivityBridge.h"
#include "core/PubUserDefaultUtil.h"
#include "engine/base/MainThread.h"
#include "engine/platform/HttpClient.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "net/PubHttpRequestUtil.h"
#include "support/FakeHost.h"
#include "support/FixtureDb.h"
#include "support/RecordedAnalytics.h"
#include "support/ScriptedHttp.h"
#include "ui/common/PopupTestEnv.h"
#include "ui/common/PubPopWinLayer.h"
#include "ui/common/PubToastUtil.h"

namespace wallettest {

inline std::string sqlText(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

// The built resources, a fresh store and writable folder holding an empty
// content database, a backend whose answers the test gives one by one, and a
// host with device ids and a clipboard.
class WalletTest : public popuptest::PopupTest {
protected:
    void SetUp() override {
        popuptest::PopupTest::SetUp();
        std::string error;
        const std::string sql = std::string(testsupport::contentSchemaSql()) +
                                "insert into db_version values('database','1.0.0');";
        ASSERT_TRUE(testsupport::buildFixtureDb(dbPath(), sql, &error)) << error;
        host.returns(HostActivityBridge::kClassName, "getOpenUUIDValue", "U-1");
        host.returns(HostActivityBridge::kClassName, "getAndroidIDValue", "A-1");
        host.provide(HostActivityBridge::kClassName, "copyToClipboard", "(Ljava/lang/String;)V");
        http = testsupport::ScriptedHttp::install();
        PubToastUtil::clearRecent();
    }
    void TearDown() override {
        PubHttpRequestUtil::getInstance()->setDelegate(nullptr);
        popuptest::PopupTest::TearDown();
        engine::HttpClient::destroyInstance();
        http.reset();
    }

    std::string dbPath() const { return dir.path() + "zqfzlocal.db"; }
    void friendConfig(const std::string& share, const std::string& income, const std::string& active,
                      const std::string& scancode) {
        std::string error;
        const std::string row =
            "insert into friend_config (id, active_goldcoin, contribution_percent, share_desc, income_desc,"
            " active_desc, config_params, status, scancode_desc) values (1, 5000, 5, " +
            sqlText(share) + "," + sqlText(income) + "," + sqlText(active) + ",''," + "1," +
            sqlText(scancode) + ");";
        ASSERT_TRUE(testsupport::execOnDb(dbPath(), row, &error)) << error;
    }

    // Answers the first waiting request with this tag and runs its completion,
    // without letting the engine's clock move.
    void answer(const std::string& tag, const std::string& body, long status = 200) {
        http->respondTo(tag, status, body);
        settle();
    }
    // Fails the latest request to arrive, once it has, and runs its completion.
    void failLatest(size_t arrivedAtLeast) {
        ASSERT_TRUE(http->waitForRequests(arrivedAtLeast));
        http->fail(http->arrived() - 1);
        settle();
    }
    // Answers every request with an empty object, those queued behind too.
    void answerAll() {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (http->unanswered() == 0) return;
            const auto all = http->requests();
            http->respond(all[all.size() - http->unanswered()].index, 200, "{}");
            settle();
        }
    }
    void settle(size_t n = 1) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        size_t ran = 0;
        while (ran < n) {
            ran += engine::drainMainThreadQueue();
            if (ran >= n) break;
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "waited for " << n << " completions, " << ran << " ran";
                return;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    // Requests that reached the transport, by tag, after a short wait for queued ones.
    size_t sent(const std::string& tag) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        size_t n = 0;
        for (const auto& r : http->requests()) n += r.tag == tag;
        return n;
    }
    std::vector<std::string> sentTags() {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::vector<std::string> tags;
        for (const auto& r : http->requests()) tags.push_back(r.tag);
        return tags;
    }

    static std::string textOf(engine::Node* node) {
        auto* label = dynamic_cast<engine::Label*>(node);
        return label ? label->getString() : "<no label>";
    }
    // The messages of the message boxes open on the node, oldest first.
    static std::vector<std::string> messageBoxes(engine::Node* screen) {
        std::vector<std::string> shown;
        for (engine::Node* child : screen->getChildren())
            if (auto* box = dynamic_cast<PubPopWinLayer*>(child)) shown.push_back(box->getWinInfo().message);
        return shown;
    }

    // The first item of the node's first menu: the back button of a full screen.
    static engine::Node* backItem(engine::Node* screen) {
        for (engine::Node* child : screen->getChildren())
            if (auto* menu = dynamic_cast<engine::Menu*>(child))
                return menu->getChildren().empty() ? nullptr : menu->getChildren().front();
        return nullptr;
    }

    testsupport::FakeHost host;
    testsupport::RecordedAnalytics analytics;
    std::shared_ptr<testsupport::ScriptedHttp> http;
};

}  // namespace wallettest
