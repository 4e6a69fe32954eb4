/*
 * Checks text fields at two levels: text put straight into a field, and typing routed through the
 * shared TextInput to the field that is attached. A field's own string is kept apart from what its
 * label shows, since the label may display a placeholder or an unfinished composition instead.
 * Attaching and detaching also drive the keyboard handler.
 */
#include <gtest/gtest.h>

#include "engine/ui/Label.h"
#include "engine/ui/TextField.h"
#include "engine/ui/TextInput.h"
#include "support/EngineHarness.h"

using engine::TextField;
using engine::TextInput;

namespace {

constexpr const char* kFont = "fonts/SourceHanSansCN-Normal.ttf";

class TextFieldTest : public testsupport::EngineTest {
protected:
    // The handler is shared by all fields, and one test installs a lambda that refers to a local
    // vector. That vector is gone by now, so the handler is dropped before the engine is torn
    // down.
    void TearDown() override {
        TextInput::setKeyboardHandler(nullptr);
        EngineTest::TearDown();
    }
};

TEST_F(TextFieldTest, ShowsThePlaceholderUntilTextIsTyped) {
    TextField* field = TextField::create("输入邀请码（向您的邀请人索要）", kFont, 36);
    field->setTextColor(engine::Color4B(154, 94, 0, 255));
    EXPECT_EQ(field->getString(), "");
    EXPECT_EQ(field->getLabel()->getString(), "输入邀请码（向您的邀请人索要）");

    field->insertText("12345");
    EXPECT_EQ(field->getString(), "12345");
    EXPECT_EQ(field->getLabel()->getString(), "12345");
    EXPECT_EQ(field->getLabel()->getTextColor(), engine::Color4B(154, 94, 0, 255));

    // Emptying the field brings the placeholder back, although text was shown in between.
    field->setString("");
    EXPECT_EQ(field->getString(), "");
    EXPECT_EQ(field->getLabel()->getString(), "输入邀请码（向您的邀请人索要）");
}

TEST_F(TextFieldTest, KeyboardOpensAndClosesAndRoutesTypingToTheAttachedField) {
    std::vector<bool> keyboard;
    TextInput::setKeyboardHandler([&](bool open) { keyboard.push_back(open); });
    TextField* a = TextField::create("a", kFont, 30);
    TextField* b = TextField::create("b", kFont, 30);

    TextInput::insertText("lost");  // nothing attached
    EXPECT_TRUE(a->attachWithIME());
    EXPECT_TRUE(a->isAttachedWithIME());
    TextInput::insertText("反馈");
    TextInput::setComposition("ni");
    EXPECT_EQ(a->getLabel()->getString(), "反馈ni");
    // The committed character takes the place of the pending "ni" and is not appended to it.
    TextInput::insertText("你");  // the composition is committed
    EXPECT_EQ(a->getString(), "反馈你");
    // Removes a whole character, which is three bytes in UTF-8.
    TextInput::deleteBackward();
    EXPECT_EQ(a->getString(), "反馈");

    b->attachWithIME();  // takes the keyboard over
    EXPECT_FALSE(a->isAttachedWithIME());
    TextInput::insertText("x");
    EXPECT_EQ(b->getString(), "x");
    EXPECT_EQ(a->getString(), "反馈");
    EXPECT_TRUE(b->detachWithIME());
    TextInput::insertText("y");
    EXPECT_EQ(b->getString(), "x");
    // Opening for a, opening again for b, and closing on detach. The handover itself reports no
    // close in between.
    EXPECT_EQ(keyboard, (std::vector<bool>{true, true, false}));
}

TEST_F(TextFieldTest, MultiLineBoxWrapsWithLineSpacingAndKeepsBreaks) {
    TextField* box =
        TextField::create("请输入反馈", engine::Size(300, 200), engine::TextHAlignment::LEFT, kFont, 30);
    box->setLineSpacing(5);
    box->insertText("第一行\n第二行");
    EXPECT_EQ(box->getLabel()->getStringNumLines(), 2);
    EXPECT_EQ(box->getContentSize(), engine::Size(300, 200));

    TextField* line = TextField::create("", kFont, 30);
    line->insertText("ab\ncd");
    EXPECT_EQ(line->getString(), "ab");  // one line only
}

TEST_F(TextFieldTest, MaxLengthCountsCharacters) {
    TextField* field = TextField::create("", kFont, 30);
    field->setMaxLength(3);
    // Four characters of three bytes each in UTF-8. A limit of 3 bytes would leave only the first.
    field->insertText("智趣方舟");
    EXPECT_EQ(field->getString(), "智趣方");
}

}  // namespace
