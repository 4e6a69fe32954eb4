#include <gtest/gtest.h>

#include "engine/ui/Label.h"
#include "support/Snapshot.h"
#include "ui/common/PopupTestEnv.h"
#include "ui/common/PubMessageBoxUtil.h"
#include "ui/common/PubPopWinLayer.h"
#include "ui/common/PubPopWinLayerDelegate.h"

using popuptest::PopupTest;

namespace {

const char* const kClick = "sound/onclick.mp3";

// Writes each answer down as the button plus the window's tag. One comparison of the list then
// shows which button was reported, with which tag, and that it was reported just once.
struct RecordingListener : PubPopWinLayerDelegate {
    void popWinLayerOK(std::string popTag) override { calls.push_back("ok " + popTag); }
    void popWinLayerCancel(std::string popTag) override { calls.push_back("cancel " + popTag); }
    std::vector<std::string> calls;
};

class PubMessageBoxUtilTest : public PopupTest {
protected:
    // Gives the first window in child order, or null when none is left, so the tests also use it
    // to see that a window has closed. With two windows open at the same height it gives the older
    // one.
    static PubPopWinLayer* windowOn(engine::Node* parent) {
        for (engine::Node* child : parent->getChildren())
            if (auto* window = dynamic_cast<PubPopWinLayer*>(child)) return window;
        return nullptr;
    }
    // The buttons are not direct children of the window: they sit inside its menu node, so the
    // lookup follows two tags.
    static engine::Node* button(PubPopWinLayer* window, int tag) {
        return testsupport::findByTags(window, {PubPopWinLayer::kMenuTag, tag});
    }
    static engine::Sprite* background(PubPopWinLayer* window) {
        return dynamic_cast<engine::Sprite*>(window->getChildByTag(PubPopWinLayer::kBackgroundTag));
    }
};

TEST_F(PubMessageBoxUtilTest, MessageBoxShowsTheMessageWithOneButtonAboveTheScreen) {
    showScreen();
    PubMessageBoxUtil::getInstance()->createMessageBox(screen, "提示", "恭喜获得 90 金币，已存入您的账户");
    testsupport::frame();
    PubPopWinLayer* window = windowOn(screen);
    ASSERT_NE(window, nullptr);
    testsupport::snapshot("message_box");

    EXPECT_EQ(window->getLocalZOrder(), 9);
    // The tag is kept in two places, on the window and in its info. A window built by hand gets
    // them through separate calls, so both are checked here.
    EXPECT_EQ(window->getPopWinTag(), "messageBox");
    // The helper is itself the listener of its boxes, so an OK tap is reported to it and not to
    // the screen that asked for the box.
    EXPECT_EQ(window->getDelegate(), PubMessageBoxUtil::getInstance());
    EXPECT_EQ(window->getWinInfo().popTag, "messageBox");
    EXPECT_EQ(window->getWinInfo().title, "提示");
    // Type 1 shows the OK button alone; type 2, used further down, shows both.
    EXPECT_EQ(window->getWinInfo().type, 1);
    EXPECT_EQ(window->getColor(), engine::Color3B::BLACK);
    EXPECT_EQ(window->getOpacity(), 128);
    EXPECT_EQ(window->getContentSize(), visible());

    const float W = visible().width, H = visible().height;
    engine::Sprite* bg = background(window);
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(pathOf(bg), resource("popwin_bg.png"));
    EXPECT_EQ(bg->getPosition(), engine::Vec2(W / 2, H / 2));
    // Offsets below are shares of the picture's own size, not the screen's. For a picture 500 high
    // the text area is 250 high and placed at 340, and the button lies 130 under the middle, which
    // is 120 above the picture's lower edge.
    const engine::Size b = bg->getContentSize();

    // The message is the background's only text; the title is not drawn.
    ASSERT_EQ(bg->getChildrenCount(), 1u);
    auto* message = dynamic_cast<engine::Label*>(bg->getChildren()[0]);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getString(), "恭喜获得 90 金币，已存入您的账户");
    EXPECT_FLOAT_EQ(message->getFontSize(), 34);
    EXPECT_EQ(message->getDimensions(), engine::Size(b.width * 0.9f, b.height * 0.5f));
    EXPECT_EQ(message->getPosition(), engine::Vec2(b.width * 0.5f, b.height * 0.68f));
    EXPECT_EQ(message->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
    EXPECT_EQ(message->getVerticalAlignment(), engine::TextVAlignment::CENTER);
    EXPECT_EQ(message->getTextColor(), engine::Color4B(154, 94, 0, 255));

    engine::Node* ok = button(window, PubPopWinLayer::kOkTag);
    // With one button the cancel item still exists and is merely hidden, so a null check would not
    // tell the two kinds of window apart.
    engine::Node* cancel = button(window, PubPopWinLayer::kCancelTag);
    ASSERT_TRUE(ok && cancel);
    EXPECT_TRUE(ok->isVisible());
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_EQ(ok->getPosition(), engine::Vec2(W / 2, H / 2 - b.height * 0.26f));
    struct Images {
        engine::Node* button;
        const char* normal;
        const char* pressed;
    };
    for (const Images& i : {Images{ok, "popwin_ok_btn.png", "popwin_ok_on_btn.png"},
                            Images{cancel, "popwin_cancel_btn.png", "popwin_cancel_on_btn.png"}}) {
        SCOPED_TRACE(i.normal);
        auto* item = dynamic_cast<engine::MenuItemImage*>(i.button);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(pathOf(item->getNormalImage()), resource(i.normal));
        EXPECT_EQ(pathOf(item->getSelectedImage()), resource(i.pressed));
    }
}

TEST_F(PubMessageBoxUtilTest, MessageBoxBlocksTheScreenUntilOk) {
    showScreen();
    // The screen buttons count into this variable, so it has to outlive them.
    int taps = 0;
    const float W = visible().width, H = visible().height;
    // One button under the window's panel, one far from it under the dimming.
    addScreenButton(W / 2, H / 2 + 60, taps);
    addScreenButton(W / 2, 100, taps);

    PubMessageBoxUtil::getInstance()->createMessageBox(screen, "", "服务器繁忙，请稍后再试");
    testsupport::frame();
    PubPopWinLayer* window = windowOn(screen);
    ASSERT_NE(window, nullptr);
    testsupport::tap(W / 2, H / 2 + 60);
    testsupport::tap(W / 2, 100);
    // Three things are ruled out: a tap passing through to the screen, a click sound for a tap
    // that hit no button, and a window that closes when tapped outside its button.
    EXPECT_EQ(taps, 0);
    EXPECT_TRUE(playedEffects().empty());
    EXPECT_EQ(windowOn(screen), window);

    testsupport::tap(button(window, PubPopWinLayer::kOkTag));
    // The window is gone as soon as the tap returns, with no further frame needed.
    EXPECT_EQ(windowOn(screen), nullptr);
    EXPECT_EQ(playedEffects(), std::vector<std::string>{kClick});

    // The same two points now reach the screen's buttons. This also proves that the earlier taps
    // were well aimed and really were held back by the window.
    testsupport::tap(W / 2, 100);
    testsupport::tap(W / 2, H / 2 + 60);
    EXPECT_EQ(taps, 2);
}

TEST_F(PubMessageBoxUtilTest, SeveralMessageBoxesCloseOneByOne) {
    showScreen();
    PubMessageBoxUtil::getInstance()->createMessageBox(screen, "", "one");
    PubMessageBoxUtil::getInstance()->createMessageBox(screen, "", "two");
    testsupport::frame();
    // Lists the messages in child order, which for windows of equal z order is the order they were
    // added.
    auto windows = [&] {
        std::vector<std::string> shown;
        for (engine::Node* child : screen->getChildren())
            if (auto* w = dynamic_cast<PubPopWinLayer*>(child)) shown.push_back(w->getWinInfo().message);
        return shown;
    };
    // The tap point below is worked out from the older window's picture. That fits the newer one
    // too, because both use the same picture in the same place.
    ASSERT_EQ(windows(), (std::vector<std::string>{"one", "two"}));
    // The later window lies on top and takes the tap.
    testsupport::tap(visible().width / 2,
                     visible().height / 2 - background(windowOn(screen))->getContentSize().height * 0.26f);
    // One tap closes one window; it must not fall through to the OK button lying at the same point
    // underneath.
    EXPECT_EQ(windows(), std::vector<std::string>{"one"});
}

TEST_F(PubMessageBoxUtilTest, WindowWithTwoButtonsReportsEachWithItsTag) {
    showScreen();
    // Every type but 1 has both buttons.
    struct Case {
        int type;
        int buttonTag;
        std::string reported;
    };
    const Case cases[] = {
        {2, PubPopWinLayer::kOkTag, "ok exchange"},
        {2, PubPopWinLayer::kCancelTag, "cancel exchange"},
        {0, PubPopWinLayer::kCancelTag, "cancel exchange"},
        {3, PubPopWinLayer::kOkTag, "ok exchange"},
    };
    const float W = visible().width, H = visible().height;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported + " type " + std::to_string(c.type));
        engine::AudioEngine::getInstance()->clearRecord();
        RecordingListener listener;
        PubPopWinLayer* window = PubPopWinLayer::create();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->getDelegate(), nullptr);
        window->setDelegate(&listener);
        window->setPopWinTag("exchange");
        window->createPopUI({"exchange", "", "确定要提现吗？", c.type});
        screen->addChild(window, 3);
        testsupport::frame();

        engine::Node* ok = button(window, PubPopWinLayer::kOkTag);
        engine::Node* cancel = button(window, PubPopWinLayer::kCancelTag);
        ASSERT_TRUE(ok && cancel);
        EXPECT_TRUE(ok->isVisible());
        EXPECT_TRUE(cancel->isVisible());
        const float y = H / 2 - background(window)->getContentSize().height * 0.26f;
        EXPECT_EQ(cancel->getPosition(), engine::Vec2(W / 2 - cancel->getContentSize().width * 0.6f, y));
        EXPECT_EQ(ok->getPosition(), engine::Vec2(W / 2 + ok->getContentSize().width * 0.6f, y));
        EXPECT_LT(cancel->getBoundingBox().getMaxX(), ok->getBoundingBox().getMinX());

        testsupport::tap(button(window, c.buttonTag));
        EXPECT_EQ(listener.calls, std::vector<std::string>{c.reported});
        EXPECT_EQ(windowOn(screen), nullptr);
        EXPECT_EQ(playedEffects(), std::vector<std::string>{kClick});
    }
}

// A listener may take the whole screen away when it is told.
TEST_F(PubMessageBoxUtilTest, ListenerThatRemovesTheScreenDoesNotBreakTheButton) {
    showScreen();
    // The window is a child of the screen, so this callback takes the window away while its own
    // button handler is still running. The handler must not rely on the window afterwards unless
    // something keeps it alive.
    struct ClosingListener : PubPopWinLayerDelegate {
        void popWinLayerOK(std::string) override { screen->removeFromParentAndCleanup(true); }
        void popWinLayerCancel(std::string) override {}
        engine::Node* screen = nullptr;
    } listener;
    listener.screen = screen;
    PubPopWinLayer* window = PubPopWinLayer::create();
    window->setDelegate(&listener);
    window->createPopUI({"", "", "bye", 1});
    screen->addChild(window, 9);
    testsupport::frame();
    testsupport::tap(button(window, PubPopWinLayer::kOkTag));
    // The screen was the scene's only child, so an empty list shows that the callback ran and the
    // tap came back in one piece.
    EXPECT_TRUE(runningScene()->getChildren().empty());
}

}  // namespace
