#include <gtest/gtest.h>

#include "engine/scene/LayerColor.h"
#include "engine/ui/Label.h"
#include "support/Snapshot.h"
#include "ui/common/PopupTestEnv.h"
#include "ui/common/PubToastUtil.h"

using popuptest::PopupTest;

namespace {

class PubToastUtilTest : public PopupTest {
protected:
    // The record is static and outlives a test. Left as it was, it would shift the counts and
    // indexes that the tests below expect.
    void SetUp() override {
        PopupTest::SetUp();
        PubToastUtil::clearRecent();
    }

    // The scene's toasts, oldest first, by the text they show.
    static std::vector<std::string> toastsOnScreen() {
        std::vector<std::string> texts;
        for (engine::Node* child : runningScene()->getChildren()) {
            // The scene also holds the screen itself, which is passed over here.
            if (!dynamic_cast<PubToastUtil*>(child)) continue;
            texts.push_back(label(child)->getString());
        }
        return texts;
    }
    static engine::LayerColor* box(engine::Node* toast) {
        return dynamic_cast<engine::LayerColor*>(toast->getChildren().at(0));
    }
    static engine::Label* label(engine::Node* toast) {
        return dynamic_cast<engine::Label*>(box(toast)->getChildren().at(0));
    }
    // New toasts go to the end of the scene's children. The result is null when the scene is empty
    // or its last child is something else.
    static engine::Node* lastToast() {
        const auto& children = runningScene()->getChildren();
        return children.empty() ? nullptr : dynamic_cast<PubToastUtil*>(children.back());
    }
};

TEST_F(PubToastUtilTest, BoxFitsTheTextWithTheSystemFontMarginOnTheMiddleLine) {
    showScreen();
    struct Case {
        const char* what;
        std::string text;
        int lines;
    };
    // The order matters: the short text comes first and sets the size that the later cases are
    // measured against.
    const Case cases[] = {
        {"short", "需同意才能使用本产品", 1},
        {"longer than the screen", "金币领取失败：今日领取已达上限，请明天再来领取金币，谢谢您的支持与理解！",
         1},
        {"two lines", "金币领取失败：请求非法\n请确定手机时间是否正正确?", 2},
    };
    const float m = engine::Label::getSystemFontSize();
    // Zero means not measured yet; the first round fills both in.
    float shortHeight = 0, shortWidth = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PubToastUtil::showToast(c.text);
        engine::Node* toast = lastToast();
        ASSERT_NE(toast, nullptr);
        engine::LayerColor* b = box(toast);
        engine::Label* l = label(toast);
        ASSERT_TRUE(b && l);

        EXPECT_EQ(l->getString(), c.text);
        EXPECT_EQ(l->getStringNumLines(), c.lines);
        EXPECT_FLOAT_EQ(l->getFontSize(), 40);
        EXPECT_EQ(l->getFontFile(), "fonts/SourceHanSansCN-Normal.ttf");
        EXPECT_TRUE(l->isBold());
        EXPECT_EQ(l->getTextColor(), engine::Color4B::WHITE);
        EXPECT_EQ(l->getHorizontalAlignment(), engine::TextHAlignment::CENTER);

        const engine::Size text = l->getContentSize();
        const engine::Size size = b->getContentSize();
        // The margin grows with the text and has a fixed part on top. A text of 400 by 50 with a
        // system font size of 12 gives a box of 492 by 87.
        EXPECT_FLOAT_EQ(size.width, text.width * 1.2f + m);
        EXPECT_FLOAT_EQ(size.height, text.height * 1.5f + m);
        // The position is the box's lower left corner. The box is centred across the screen, but
        // its lower edge, not its middle, lies on the middle line. A long text stays on one line
        // and may run past both sides.
        EXPECT_FLOAT_EQ(b->getPositionX(), visible().width / 2 - size.width / 2);
        EXPECT_FLOAT_EQ(b->getPositionY(), visible().height / 2);
        EXPECT_FLOAT_EQ(l->getPositionX(), size.width / 2);
        EXPECT_FLOAT_EQ(l->getPositionY(), size.height / 2);
        EXPECT_EQ(b->getColor(), engine::Color3B::BLACK);
        EXPECT_EQ(b->getOpacity(), 150);

        if (shortHeight == 0) {
            shortHeight = size.height;
            shortWidth = size.width;
        } else if (c.lines == 1) {
            EXPECT_GT(size.width, shortWidth);
            EXPECT_FLOAT_EQ(size.height, shortHeight);
        } else {
            EXPECT_GT(size.height, shortHeight);
        }
    }
    // A new toast does not replace the ones before it, and no time has passed for them to leave.
    EXPECT_EQ(toastsOnScreen().size(), 3u);
}

TEST_F(PubToastUtilTest, ShortToastsStayThreeSecondsLongOnesSixAndLeaveInTurn) {
    showScreen();
    PubToastUtil::showToast("first");
    testsupport::advance(1.0);
    PubToastUtil::showToast("long", true);
    testsupport::advance(1.0);
    PubToastUtil::showToast("second", false);

    using Texts = std::vector<std::string>;
    struct Step {
        double after;  // seconds since the first toast
        Texts shown;
    };
    const Step steps[] = {
        {2.9, {"first", "long", "second"}},
        {3.1, {"long", "second"}},
        {4.9, {"long", "second"}},
        {5.1, {"long"}},
        {6.9, {"long"}},
        {7.1, {}},
    };
    double now = 2.0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.after);
        testsupport::advance(s.after - now);
        now = s.after;
        EXPECT_EQ(toastsOnScreen(), s.shown);
    }
}

TEST_F(PubToastUtilTest, TouchesGoThroughToTheScreenBeneath) {
    showScreen();
    // An opaque backdrop for the snapshot. At -1 it lies behind the button and does not cover it.
    screen->addChild(engine::LayerColor::create(engine::Color4B(240, 240, 230, 255)), -1);
    int taps = 0;
    // The box's lower edge is on the middle line, so a point 20 above it is inside the toast.
    addScreenButton(visible().width / 2, visible().height / 2 + 20, taps);
    PubToastUtil::showToast("需同意才能使用本产品");
    testsupport::snapshot("toast");
    testsupport::tap(visible().width / 2, visible().height / 2 + 20);
    EXPECT_EQ(taps, 1);
    // The tap does not dismiss the toast either.
    EXPECT_EQ(toastsOnScreen().size(), 1u);
}

TEST_F(PubToastUtilTest, AToastWithoutARunningSceneIsDroppedNotShownLater) {
    PubToastUtil::showToast("no scene");
    showScreen();
    testsupport::frame();
    EXPECT_TRUE(toastsOnScreen().empty());
    PubToastUtil::showToast("with a scene");
    EXPECT_EQ(toastsOnScreen(), std::vector<std::string>{"with a scene"});
}

}  // namespace
