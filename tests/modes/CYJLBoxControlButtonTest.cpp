#include "engine/render/Texture.h"
#include "engine/ui/Label.h"
#include "engine/ui/Scale9Sprite.h"
#include "modes/CYJLBoxControlButton.h"
#include "ui/common/PopupTestEnv.h"

namespace {

class CYJLBoxControlButtonTest : public popuptest::PopupTest {
protected:
    static CYJLBoxControlButton* make(int boxType) {
        JieLongWordBoxInfo info{"心", 1, 2, boxType};
        return CYJLBoxControlButton::create(info, JieLongWordBoxPos{100, 200, 72, 72});
    }
    // The picture the cell shows, as the player sees it: its normal background's.
    static std::string shown(CYJLBoxControlButton* b) {
        engine::Scale9Sprite* bg = b->getBackgroundSpriteForState(engine::ControlState::NORMAL);
        return bg && bg->getTexture() ? bg->getTexture()->getPath() : "";
    }
    static engine::Color4B colour(CYJLBoxControlButton* b) {
        return dynamic_cast<engine::Label*>(b->getChildByTag(CYJLBoxControlButton::kLabelTag))
            ->getTextColor();
    }
};

TEST_F(CYJLBoxControlButtonTest, EachKindStartsWithItsSkinTextAndState) {
    struct Case {
        int boxType;
        const char* skin;
        const char* text;
        bool enabled;
    };
    for (const Case& c :
         {Case{0, "jlplay_box_white.png", "", true}, Case{1, "jlplay_box_yellow.png", "心", false},
          Case{2, "jlplay_box_white.png", "心", true}}) {
        SCOPED_TRACE(c.boxType);
        CYJLBoxControlButton* b = make(c.boxType);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(shown(b), resource(c.skin));
        EXPECT_EQ(b->getWordText(), c.text);
        EXPECT_EQ(b->isEnabled(), c.enabled);
        EXPECT_EQ(b->getButtonStatus(), 0);
        EXPECT_EQ(b->getPosition(), engine::Vec2(100, 200));
        EXPECT_EQ(b->getContentSize(), engine::Size(72, 72));
        auto* label = b->getChildByTag(CYJLBoxControlButton::kLabelTag);
        EXPECT_FLOAT_EQ(label->getPositionY(), 0.52f * 72);
    }
}

TEST_F(CYJLBoxControlButtonTest, OnlyColourModeTwoWritesWhiteAndOnlyAFilledSkinChangesTheSkin) {
    CYJLBoxControlButton* b = make(0);
    for (int mode : {0, 1, 2, 7}) {
        SCOPED_TRACE(mode);
        b->setWordText("意", mode, false);
        EXPECT_EQ(shown(b), resource("jlplay_box_white.png"));
        const engine::Color4B want =
            mode == 2 ? engine::Color4B(255, 255, 255, 255) : engine::Color4B(54, 54, 54, 255);
        EXPECT_EQ(colour(b).r, want.r);
    }
    b->setWordText("意", 1, true);
    EXPECT_EQ(shown(b), resource("jlplay_box_white_red.png"));
}

TEST_F(CYJLBoxControlButtonTest, WrongSolvedAndCursorStatesFollowOneAnother) {
    CYJLBoxControlButton* b = make(0);
    b->setWordText("意", 1, true);
    b->setIsSucess(false);
    EXPECT_EQ(shown(b), resource("jlplay_box_error.png"));
    EXPECT_EQ(b->getButtonStatus(), 2);
    EXPECT_TRUE(b->isEnabled());
    b->setCheckedBox(true);
    EXPECT_EQ(shown(b), resource("jlplay_box_checked.png"));
    EXPECT_EQ(b->getButtonStatus(), 2);
    // Refilled and left: still wrong; emptied and left: plain again.
    b->setCheckedBox(false);
    EXPECT_EQ(shown(b), resource("jlplay_box_error.png"));
    b->setWordText("", 1, false);
    b->setCheckedBox(false);
    EXPECT_EQ(shown(b), resource("jlplay_box_white.png"));
    EXPECT_EQ(b->getButtonStatus(), 0);
    b->setWordText("心", 1, true);
    b->setCheckedBox(false);
    EXPECT_EQ(shown(b), resource("jlplay_box_white_red.png"));
    b->setIsSucess(true);
    EXPECT_EQ(shown(b), resource("jlplay_box_red.png"));
    EXPECT_EQ(b->getButtonStatus(), 1);
    EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(colour(b).r, 255);
}

}  // namespace
