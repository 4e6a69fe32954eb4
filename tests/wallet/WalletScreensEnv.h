/*
 * Puts whole wallet screens on the director's scene stack and reads back what they show. A test
 * first sets the configuration, the tiers and the login it needs, then pushes a screen and
 * inspects its nodes through the helpers. The app configuration and the login adapter's delegate
 * live in singletons that outlast a test, so the fixture resets them itself.
 */
#pragma once

#include <string>

#include "core/AppConfigParamUtil.h"
#include "core/PubUserDefaultUtil.h"
#include "core/PubWXLoginAdapter.h"
#include "engine/base/Director.h"
#include "engine/render/Capture.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Sprite.h"
#include "wallet/WalletTestEnv.h"

namespace wallettest {

// The wallet's full screens, pushed over a plain screen as the game pushes them.
class WalletScreensTest : public WalletTest {
protected:
    // The base comes first, as it prepares the store and the host. The configuration is emptied
    // before the plain screen is shown, so no test starts with another's switches.
    void SetUp() override {
        WalletTest::SetUp();
        host.provide(HostActivityBridge::kClassName, "weiXinLogin", "()V");
        AppConfigParamUtil::getInstance()->setAppConfigInfo({});
        showScreen();
    }
    // The adapter outlives the test and must not keep pointing at one of its screens.
    void TearDown() override {
        PubWXLoginAdapter::getInstance()->setDelegate(nullptr);
        AppConfigParamUtil::getInstance()->setAppConfigInfo({});
        WalletTest::TearDown();
    }

    // Replaces the whole configuration with a single row. Off is written as open_cash=0, which is
    // not the same as having no row at all.
    static void cashMode(bool on) {
        AppConfigInfo info;
        info.id = 1;
        info.name = "params_config";
        info.type = 3;
        info.config_params = std::string("open_cash=") + (on ? "1" : "0");
        AppConfigParamUtil::getInstance()->setAppConfigInfo(info);
    }
    // Texts go through sqlText, so an apostrophe in a name is doubled and stays inside its
    // literal. A failed ASSERT here leaves only this helper, and the calling test runs on.
    void addTier(int id, int price, const std::string& name, int goldcoin, int isNew, int sortby,
                 const std::string& descr = "") {
        std::string error;
        const std::string row = "insert into cash_config values (" + std::to_string(id) + "," +
                                std::to_string(price) + "," + sqlText(name) + "," + sqlText(descr) + "," +
                                std::to_string(goldcoin) + "," + std::to_string(isNew) + "," +
                                std::to_string(sortby) + ",1);";
        ASSERT_TRUE(testsupport::execOnDb(dbPath(), row, &error)) << error;
    }
    // Writes the stored login state directly, without passing through the login adapter.
    static void bind(const std::string& nickname) {
        PubUserDefaultUtil::setUserWxLogin(true);
        PubUserDefaultUtil::setUserWxNickName(nickname);
    }
    // A head picture in the writable folder, as the login's download leaves it.
    void writeHead() {
        auto* picture = engine::Sprite::create("share_app_logo.png");
        ASSERT_TRUE(engine::captureNodeToJPEG(picture, dir.path() + "user_head_image.jpg"));
    }

    // The scene must already hold its screen layer as child 0. The result is null when that child
    // is not a Screen, so a wrong type argument shows up at the first use.
    template <typename Screen>
    Screen* push(engine::Scene* scene) {
        engine::Director::getInstance()->pushScene(scene);
        testsupport::frame();
        return dynamic_cast<Screen*>(scene->getChildren().at(0));
    }
    static void pop() {
        engine::Director::getInstance()->popScene();
        testsupport::frame();
    }
    // The screen layer of the running scene, when it is one of these.
    template <typename Screen>
    static Screen* running() {
        engine::Scene* scene = runningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<Screen*>(scene->getChildren().at(0));
    }
    // Gives an empty text for a node that is not a control button, or whose normal state has no
    // sprite or texture.
    static std::string normalImage(engine::Node* button) {
        auto* b = dynamic_cast<engine::ControlButton*>(button);
        engine::Scale9Sprite* bg = b ? b->getBackgroundSpriteForState(engine::ControlState::NORMAL) : nullptr;
        return bg && bg->getTexture() ? bg->getTexture()->getPath() : "";
    }
    // Drops the alpha. A node that is not a label counts as black, so expecting black here does
    // not prove that a label exists.
    static engine::Color3B colourOf(engine::Node* node) {
        auto* label = dynamic_cast<engine::Label*>(node);
        if (!label) return {0, 0, 0};
        const engine::Color4B c = label->getTextColor();
        return {c.r, c.g, c.b};
    }
    // Collects the boxes first, because removing a child while walking the child list would change
    // the list under the loop.
    static void closeMessageBoxes(engine::Node* screen) {
        std::vector<engine::Node*> boxes;
        for (engine::Node* child : screen->getChildren())
            if (dynamic_cast<PubPopWinLayer*>(child)) boxes.push_back(child);
        for (engine::Node* box : boxes) box->removeFromParent();
    }
    // A running total of the recorded click sounds, so a test that wants one tap's share compares
    // two readings.
    static size_t clicks() {
        size_t n = 0;
        for (const auto& e : playedEffects()) n += e == "sound/onclick.mp3";
        return n;
    }
};

}  // namespace wallettest
