#include <gtest/gtest.h>

#include "app/AppConstants.h"
#include "support/Snapshot.h"
#include "ui/common/PopupTestEnv.h"
#include "ui/common/PubCommentLayer.h"

using popuptest::PopupTest;

namespace {

const char* const kClick = "sound/onclick.mp3";

class PubCommentLayerTest : public PopupTest {
protected:
    // The variant is set before createCommentUI builds the content, since the picture depends on
    // it. EXPECT is used because ASSERT can't return from a function with a result, so callers
    // must check for null themselves.
    PubCommentLayer* openPopup(bool enjoy) {
        PubCommentLayer* popup = PubCommentLayer::create();
        EXPECT_NE(popup, nullptr);
        if (!popup) return nullptr;
        popup->setIsEnjoy(enjoy);
        popup->createCommentUI();
        // Order 3 places the popup above the screen's own buttons, which are added at the default
        // order.
        screen->addChild(popup, 3);
        testsupport::frame();
        return popup;
    }
    // Searches by type, so null means that the popup has closed.
    PubCommentLayer* popupOnScreen() const {
        for (engine::Node* child : screen->getChildren())
            if (auto* popup = dynamic_cast<PubCommentLayer*>(child)) return popup;
        return nullptr;
    }
    static engine::Node* button(PubCommentLayer* popup, int tag) {
        return testsupport::findByTags(popup, {PubCommentLayer::kMenuTag, tag});
    }
};

TEST_F(PubCommentLayerTest, VariantsDifferOnlyInTheirPicture) {
    showScreen();
    struct Case {
        bool enjoy;
        const char* background;
    };
    const Case cases[] = {{false, "comment_bg.png"}, {true, "enjoy_bg.png"}};
    const float W = visible().width, H = visible().height;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.background);
        PubCommentLayer* popup = openPopup(c.enjoy);
        ASSERT_NE(popup, nullptr);
        testsupport::snapshot(std::string("rate_us_") + (c.enjoy ? "enjoy" : "comment"));
        EXPECT_EQ(popup->getIsEnjoy(), c.enjoy);
        EXPECT_EQ(popup->getColor(), engine::Color3B::BLACK);
        EXPECT_EQ(popup->getOpacity(), 200);
        EXPECT_EQ(popup->getContentSize(), visible());

        auto* bg = dynamic_cast<engine::Sprite*>(popup->getChildByTag(PubCommentLayer::kBackgroundTag));
        ASSERT_NE(bg, nullptr);
        EXPECT_EQ(pathOf(bg), resource(c.background));
        EXPECT_EQ(bg->getPosition(), engine::Vec2(W / 2, H * 0.6f));

        auto* ok = dynamic_cast<engine::MenuItemImage*>(button(popup, PubCommentLayer::kOkTag));
        auto* close = dynamic_cast<engine::MenuItemImage*>(button(popup, PubCommentLayer::kCancelTag));
        ASSERT_TRUE(ok && close);
        EXPECT_EQ(pathOf(ok->getNormalImage()), resource("enjoy_ok_btn.png"));
        EXPECT_EQ(pathOf(ok->getSelectedImage()), resource("enjoy_ok_on_btn.png"));
        EXPECT_EQ(pathOf(close->getNormalImage()), resource("enjoy_next_btn.png"));
        EXPECT_EQ(pathOf(close->getSelectedImage()), resource("enjoy_next_on_btn.png"));
        // The buttons sit below the picture's centre by 30% of its height: with H = 1000 and a
        // picture 400 high, y is 600 - 120 = 480.
        const float y = H * 0.6f - bg->getContentSize().height * 0.3f;
        // The offsets are not symmetrical. With both buttons 200 wide, close is 50 left of the
        // middle and ok 170 right of it, 220 apart.
        EXPECT_EQ(close->getPosition(), engine::Vec2(W / 2 - close->getContentSize().width * 0.25f, y));
        EXPECT_EQ(ok->getPosition(), engine::Vec2(W / 2 + ok->getContentSize().width * 0.85f, y));
        // Removed so that the next variant isn't drawn and photographed on top of this one.
        popup->removeFromParentAndCleanup(true);
    }
}

TEST_F(PubCommentLayerTest, OkOpensTheStorePageAndCloseOnlyCloses) {
    showScreen();
    // The build's setting names the page.
    AppConstants::Deployment deployment = AppConstants::fromSettings();
    deployment.rateUsUrl = "https://store.example/app/zqfz?rate=1";
    AppConstants::compose(deployment);
    struct Case {
        const char* what;
        int buttonTag;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {"ok", PubCommentLayer::kOkTag, {"https://store.example/app/zqfz?rate=1"}},
        {"close", PubCommentLayer::kCancelTag, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openedUrls.clear();
        engine::AudioEngine::getInstance()->clearRecord();
        PubCommentLayer* popup = openPopup(true);
        ASSERT_NE(popup, nullptr);
        testsupport::tap(button(popup, c.buttonTag));
        EXPECT_EQ(openedUrls, c.opened);
        EXPECT_EQ(popupOnScreen(), nullptr);
        EXPECT_EQ(playedEffects(), std::vector<std::string>{kClick});
    }
    AppConstants::load();
}

TEST_F(PubCommentLayerTest, TapOutsideTheButtonsDoesNothing) {
    showScreen();
    int taps = 0;
    const float W = visible().width;
    // The taps below land exactly on these two buttons, so a touch leaking through the popup would
    // be counted. The second lies behind the centre of the popup's picture.
    addScreenButton(W / 2, 120, taps);
    addScreenButton(W / 2, visible().height * 0.6f, taps);
    PubCommentLayer* popup = openPopup(false);
    ASSERT_NE(popup, nullptr);
    testsupport::tap(W / 2, 120);
    testsupport::tap(W / 2, visible().height * 0.6f);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(popupOnScreen(), popup);
    EXPECT_TRUE(openedUrls.empty());
    EXPECT_TRUE(playedEffects().empty());
}

}  // namespace
