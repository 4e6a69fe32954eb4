/*
 * Checks the share layer: what its picture shows, that the picture is written to a file, and that
 * the file's path reaches the host's shareTo call. A test sets the switches, the code, the login
 * and the head file first, because open composes and saves the picture at once. It then reads the
 * labels and sprites by tag path or taps the menu, and looks at the calls the fake host recorded.
 */
#include <sys/stat.h>

#include "core/AppConfigParamUtil.h"
#include "core/HostActivityBridge.h"
#include "core/PubUserDefaultUtil.h"
#include "engine/render/Capture.h"
#include "engine/ui/Label.h"
#include "modes/ChainTestEnv.h"
#include "support/Snapshot.h"
#include "wallet/WxShareLayer.h"

namespace {

class WxShareLayerTest : public chaintest::ChainTest {
protected:
    // The host has to offer shareTo before a button is tapped, since the tests read the recorded
    // calls to it.
    void SetUp() override {
        chaintest::ChainTest::SetUp();
        installDb("");
        showScreen();
        host.provide(HostActivityBridge::kClassName, "shareTo", "(Ljava/lang/String;Z)V");
    }
    // The capture runs before the layer joins the screen, so saving the picture does not depend on
    // the layer being shown.
    WxShareLayer* open(const std::string& text) {
        auto* layer = WxShareLayer::create();
        layer->captureToShare(text);
        screen->addChild(layer, 3);
        testsupport::frame();
        return layer;
    }
    static std::string labelText(WxShareLayer* layer, int tag) {
        auto* l = dynamic_cast<engine::Label*>(
            testsupport::findByTags(layer, {WxShareLayer::kPictureTag, WxShareLayer::kCardTag, tag}));
        return l ? l->getString() : "<none>";
    }
    std::string headPath(WxShareLayer* layer) {
        return pathOf(dynamic_cast<engine::Sprite*>(testsupport::findByTags(
            layer, {WxShareLayer::kPictureTag, WxShareLayer::kCardTag, WxShareLayer::kHeadTag})));
    }
    void login(const std::string& nickname) {
        PubUserDefaultUtil::setUserWxLogin(true);
        PubUserDefaultUtil::setUserWxNickName(nickname);
    }
};

TEST_F(WxShareLayerTest, ThePictureIsComposedFromTheSwitchesTheCodeAndTheNickname) {
    struct Case {
        const char* name;
        bool cash, shareCoin;
        const char* code;
        const char* nickname;  // "" not logged in
        const char* text;
        const char* picture;
        const char* title;
        const char* body;
    };
    // Only the row with both switches on and a code gets the coin picture and the code as its
    // title. A text from the caller replaces both default lines, and a nickname puts a "Hi" line
    // in front of it.
    const Case cases[] = {
        {"plain", false, false, "", "", "", "share_pic.png", "《智趣方舟》",
         "一起玩智趣方舟吧\n老少皆宜的益智应用"},
        {"share coin with code", true, true, "ABC123", "", "", "share_pic_coin.png", "我的邀请码：ABC123",
         "一起玩智趣方舟吧\n还有很多金币送给你哦"},
        {"cash without code", true, false, "", "", "", "share_pic.png", "《智趣方舟》",
         "一起玩智趣方舟吧\n老少皆宜的益智应用"},
        {"grade text with nickname", false, false, "", "小明", "我已经通关了\n跟我一起玩智趣方舟吧",
         "share_pic.png", "《智趣方舟》", "Hi,我是小明\n我已经通关了\n跟我一起玩智趣方舟吧"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cashMode(c.cash, c.shareCoin ? "&open_sharecoin=1" : "");
        // The code, the login and the nickname are written in every round, even when empty, so
        // nothing carries over from the case before.
        engine::UserDefault::getInstance()->setStringForKey("userInvitationCode", c.code);
        PubUserDefaultUtil::setUserWxLogin(*c.nickname != 0);
        PubUserDefaultUtil::setUserWxNickName(c.nickname);
        WxShareLayer* layer = open(c.text);
        EXPECT_EQ(pathOf(dynamic_cast<engine::Sprite*>(layer->getChildByTag(WxShareLayer::kPictureTag))),
                  resource(c.picture));
        EXPECT_EQ(labelText(layer, WxShareLayer::kTitleTag), c.title);
        EXPECT_EQ(labelText(layer, WxShareLayer::kBodyTag), c.body);
        // No head file: the logo stands in.
        EXPECT_EQ(headPath(layer), resource("share_app_logo.png"));
        EXPECT_EQ(layer->getimagePath(), dir.path() + "share_image.jpg");
        if (std::string(c.name) == "share coin with code") testsupport::snapshot("share_picture");
        // Takes the layer off again, so that the next case opens on an empty screen.
        layer->removeFromParent();
    }
    // Logged in without a nickname counts as not logged in.
    login("");
    // With an empty nickname there is no "Hi" line, and with an empty text the two default lines
    // appear.
    EXPECT_EQ(WxShareLayer::bodyText(""), "一起玩智趣方舟吧\n老少皆宜的益智应用");
}

TEST_F(WxShareLayerTest, TheSavedPictureIsSharedToAChatOrTheTimeline) {
    login("小明");
    // The head file must exist before the layer opens, because the picture is composed then.
    ASSERT_TRUE(engine::captureNodeToJPEG(engine::Sprite::create("share_app_logo.png"),
                                          dir.path() + "user_head_image.jpg"));
    WxShareLayer* layer = open("");
    EXPECT_NE(headPath(layer), resource("share_app_logo.png"));  // the round head
    // Loading the file again shows that a readable image was written, not merely that a path was
    // set.
    auto* saved = engine::Sprite::create(layer->getimagePath());
    ASSERT_NE(saved, nullptr);
    auto* picture = layer->getChildByTag(WxShareLayer::kPictureTag);
    // The file holds whole pixels, so its width may differ from the node's by up to one.
    EXPECT_NEAR(saved->getContentSize().width, picture->getContentSize().width, 1);

    engine::Node* menu = layer->getChildByTag(WxShareLayer::kMenuTag);
    // Chat is tapped a second time after the timeline, to show that sharing once does not use the
    // buttons up.
    testsupport::tap(menu->getChildByTag(WxShareLayer::kChatTag));
    testsupport::tap(menu->getChildByTag(WxShareLayer::kTimelineTag));
    testsupport::tap(menu->getChildByTag(WxShareLayer::kChatTag));
    const auto calls = host.callsTo("shareTo");
    ASSERT_EQ(calls.size(), 3u);
    // The host gets the file path and a flag, which is "false" for a chat and "true" for the
    // timeline.
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{layer->getimagePath(), "false"}));
    EXPECT_EQ(calls[1].args, (std::vector<std::string>{layer->getimagePath(), "true"}));
    // Both targets are logged under the same event name, so the analytics do not tell them apart.
    EXPECT_EQ(analytics.names(),
              (std::vector<std::string>{"share_friends", "share_friends", "share_friends"}));
    testsupport::tap(menu->getChildByTag(WxShareLayer::kCloseTag));
    EXPECT_EQ(screen->getChildrenCount(), 0u);
}

// An empty image path is the sign of a failed save, and the buttons must then leave the host
// alone.
TEST_F(WxShareLayerTest, APictureThatCouldNotBeSavedIsNeverShared) {
    // The share picture's place is taken by a folder, so the save fails.
    ASSERT_EQ(::mkdir((dir.path() + "share_image.jpg").c_str(), 0755), 0);
    WxShareLayer* layer = open("");
    EXPECT_EQ(layer->getimagePath(), "");
    engine::Node* menu = layer->getChildByTag(WxShareLayer::kMenuTag);
    testsupport::tap(menu->getChildByTag(WxShareLayer::kChatTag));
    testsupport::tap(menu->getChildByTag(WxShareLayer::kTimelineTag));
    EXPECT_EQ(host.count("shareTo"), 0u);
    // Both taps made their sound, so the buttons were really reached and the missing share calls
    // are not just missed taps.
    EXPECT_EQ(playedEffects().size(), 2u);
    // The picture is still shown.
    EXPECT_NE(layer->getChildByTag(WxShareLayer::kPictureTag), nullptr);
}

}  // namespace
