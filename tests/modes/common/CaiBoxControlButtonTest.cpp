#include <functional>

#include "engine/render/Texture.h"
#include "engine/ui/Label.h"
#include "engine/ui/Scale9Sprite.h"
#include "modes/common/CaiBoxControlButton.h"
#include "ui/common/PopupTestEnv.h"

namespace {

class CaiBoxControlButtonTest : public popuptest::PopupTest {
protected:
    CaiBoxControlButton* makeBox() {
        JieLongWordBoxPos pos;
        pos.posX = 200;
        pos.posY = 300;
        pos.width = 91;
        pos.height = 91;
        engine::Layer* parent = showScreen();
        auto* box = CaiBoxControlButton::create("日", pos);
        parent->addChild(box);
        return box;
    }
    static engine::Color4B colour(CaiBoxControlButton* box) { return box->label()->getTextColor(); }
    // The picture the box shows, as the player sees it: its normal background's.
    static std::string shown(CaiBoxControlButton* box) {
        engine::Scale9Sprite* bg = box->getBackgroundSpriteForState(engine::ControlState::NORMAL);
        return bg && bg->getTexture() ? bg->getTexture()->getPath() : "";
    }
};

const engine::Color4B kDark(54, 54, 54, 255);
const engine::Color4B kRed(228, 38, 0, 255);
const engine::Color4B kWhite(255, 255, 255, 255);

TEST_F(CaiBoxControlButtonTest, ANewBoxIsWhiteEmptyAndPlacedByItsPos) {
    CaiBoxControlButton* box = makeBox();
    EXPECT_EQ(shown(box), resource(CaiBoxControlButton::kSkinWhite));
    EXPECT_EQ(box->getWordText(), "");
    EXPECT_EQ(box->getwordTextRight(), "日");
    EXPECT_EQ(box->getPosition(), engine::Vec2(200, 300));
    EXPECT_EQ(box->getContentSize(), engine::Size(91, 91));
    ASSERT_NE(box->getChildByTag(14), nullptr);
    EXPECT_EQ(box->label()->getPosition(), engine::Vec2(0.5f * 91, 0.52f * 91));
    EXPECT_TRUE(box->isEnabled());
}

TEST_F(CaiBoxControlButtonTest, StatesFollowEachStep) {
    using Step = std::function<void(CaiBoxControlButton*)>;
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* skin;
        engine::Color4B colour;
        bool enabled;
        const char* text;
    };
    const Case cases[] = {
        {"filled stays yellow when the cursor leaves",
         {[](auto* b) { b->setWordText("日", 1, true); }, [](auto* b) { b->setCheckedBox(false); }},
         CaiBoxControlButton::kSkinYellow,
         kDark,
         true,
         "日"},
        {"emptying without yellow keeps the background",
         {[](auto* b) { b->setWordText("日", 1, true); }, [](auto* b) { b->setWordText("", 1, false); }},
         CaiBoxControlButton::kSkinYellow,
         kDark,
         true,
         ""},
        {"an empty box turns white when the cursor leaves",
         {[](auto* b) { b->setWordText("日", 1, true); }, [](auto* b) { b->setWordText("", 1, false); },
          [](auto* b) { b->setCheckedBox(false); }},
         CaiBoxControlButton::kSkinWhite,
         kDark,
         true,
         ""},
        {"checked",
         {[](auto* b) { b->setCheckedBox(true); }},
         CaiBoxControlButton::kSkinChecked,
         kDark,
         true,
         ""},
        {"wrong turns the text red and stays tappable",
         {[](auto* b) { b->setWordText("月", 1, true); }, [](auto* b) { b->setIsSucess(false); }},
         CaiBoxControlButton::kSkinYellow,
         kRed,
         true,
         "月"},
        {"the cursor leaving a wrong box darkens its text",
         {[](auto* b) { b->setWordText("月", 1, true); }, [](auto* b) { b->setIsSucess(false); },
          [](auto* b) { b->setCheckedBox(false); }},
         CaiBoxControlButton::kSkinYellow,
         kDark,
         true,
         "月"},
        {"colour mode 2 writes red",
         {[](auto* b) { b->setWordText("月", 2, false); }},
         CaiBoxControlButton::kSkinWhite,
         kRed,
         true,
         "月"},
        {"locked ignores the cursor and wrong marks but not its text",
         {[](auto* b) { b->setWordText("日", 1, true); }, [](auto* b) { b->setIsSucess(true); },
          [](auto* b) { b->setCheckedBox(true); }, [](auto* b) { b->setIsSucess(false); },
          [](auto* b) { b->setCheckedBox(false); }, [](auto* b) { b->setWordText("星", 1, false); }},
         CaiBoxControlButton::kSkinRed,
         kDark,
         false,
         "星"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaiBoxControlButton* b = makeBox();
        for (const Step& step : c.steps) step(b);
        EXPECT_EQ(shown(b), resource(c.skin));
        EXPECT_EQ(colour(b), c.colour);
        EXPECT_EQ(b->isEnabled(), c.enabled);
        EXPECT_EQ(b->getWordText(), c.text);
    }
}

TEST_F(CaiBoxControlButtonTest, ALockedBoxShowsWhiteTextAndTakesNoTaps) {
    CaiBoxControlButton* b = makeBox();
    int taps = 0;
    b->addTargetWithActionForControlEvents([&](engine::Ref*, engine::ControlEvent) { ++taps; },
                                           engine::ControlEvent::TOUCH_DOWN);
    // This tap lands while the box is still open and proves that the handler is wired, so the
    // final count of 1 means the second tap was refused.
    testsupport::tap(b);
    b->setWordText("日", 1, true);
    // Locking comes after the text is set, since setWordText with mode 1 would turn the white text
    // dark again.
    b->setIsSucess(true);
    EXPECT_EQ(colour(b), kWhite);
    testsupport::tap(b);
    EXPECT_EQ(taps, 1);
}

}  // namespace
