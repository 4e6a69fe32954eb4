#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "engine/render/FontCache.h"
#include "engine/ui/Label.h"
#include "support/EngineHarness.h"

using engine::Label;
using engine::Size;

namespace {

constexpr const char* kFont = "fonts/SourceHanSansCN-Normal.ttf";

class LabelTest : public testsupport::EngineTest {};

TEST_F(LabelTest, KnownChineseTextHasTheSameMeasuredSizeEveryTime) {
    Label* label = Label::createWithTTF("智趣方舟", kFont, 40);
    ASSERT_NE(label, nullptr);
    const Size size = label->getContentSize();
    EXPECT_EQ(size.width, 160);
    EXPECT_EQ(size.height, 58);
    Label* again = Label::createWithTTF("智趣方舟", kFont, 40);
    EXPECT_EQ(again->getContentSize(), size);

    Label* bold = Label::createWithTTF("智趣方舟", kFont, 40);
    bold->setBold(true);
    // Synthetic bold widens the run a little, the same way everywhere.
    EXPECT_EQ(bold->getContentSize(), Size(162, 58));
}

TEST_F(LabelTest, MappedFontIsTheSimplifiedChineseFaceOfTheCollection) {
    TTF_Font* font = engine::FontCache::getInstance()->getFont(kFont, 40, false);
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(TTF_FontFaceFamilyName(font), "Noto Sans CJK SC");
}

TEST_F(LabelTest, WidthGrowsWithTheText) {
    float previous = 0;
    for (const char* text : {"第", "第1", "第12关", "第123关卡", "第1234关卡片"}) {
        SCOPED_TRACE(text);
        const float w = Label::createWithTTF(text, kFont, 40)->getContentSize().width;
        EXPECT_GT(w, previous);
        previous = w;
    }
}

TEST_F(LabelTest, WrapsAtTheWidth) {
    struct Case {
        const char* text;
        float width;
        int lines;
    };
    const Case cases[] = {
        {"智趣方舟智趣方舟", 0, 1},        // no width: one line
        {"智趣方舟智趣方舟", 160, 2},      // four characters fit a line of 160
        {"智趣方舟智趣方舟智", 160, 3},    // Chinese breaks at any character
        {"智趣方舟\n智趣", 0, 2},          // explicit line break
        {"智趣\n\n方舟", 0, 3},            // an empty line counts
        {"hello world again", 130, 3},     // Latin at spaces
        {"supercalifragilistic", 100, 4},  // a word wider than the line breaks anywhere
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Label* label = Label::createWithTTF(c.text, kFont, 40, Size(c.width, 0));
        EXPECT_EQ(label->getStringNumLines(), c.lines);
        if (c.width > 0) {
            for (const std::string& line : label->getLines())
                EXPECT_LE(label->measureWidth(line), c.width) << line;
        }
    }
}

TEST_F(LabelTest, HeightFollowsTheLinesOrFillsTheBox) {
    Label* free = Label::createWithTTF("智趣方舟智趣方舟智", kFont, 40, Size(160, 0));
    const float line = free->getLineHeight();
    EXPECT_EQ(free->getContentSize(), Size(160, 3 * line));

    free->setLineSpacing(5);
    EXPECT_EQ(free->getContentSize(), Size(160, 3 * line + 2 * 5));

    Label* box = Label::createWithTTF("智趣方舟智趣方舟智", kFont, 40, Size(160, 400),
                                      engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    EXPECT_EQ(box->getContentSize(), Size(160, 400));
    EXPECT_EQ(box->getStringNumLines(), 3);

    free->setString("");
    EXPECT_EQ(free->getStringNumLines(), 0);
}

TEST_F(LabelTest, SystemFontSizeIsAPositiveConstant) {
    EXPECT_GT(Label::kSystemFontSize, 0);
    EXPECT_EQ(Label::getSystemFontSize(), Label::kSystemFontSize);
}

}  // namespace
