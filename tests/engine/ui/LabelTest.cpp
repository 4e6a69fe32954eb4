#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Director.h"
#include "engine/render/FontCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextLayout.h"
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
    // Four full-width characters at size 40 give 4 x 40 = 160. The numbers are exact on purpose: a
    // different font file or different rounding shows up here before it shifts any layout.
    EXPECT_EQ(size.width, 160);
    EXPECT_EQ(size.height, 58);
    Label* again = Label::createWithTTF("智趣方舟", kFont, 40);
    EXPECT_EQ(again->getContentSize(), size);

    Label* bold = Label::createWithTTF("智趣方舟", kFont, 40);
    // Changing the style on an existing label has to measure it again; the width goes from 160 to
    // 162 while the height stays.
    bold->setBold(true);
    // Synthetic bold widens the run a little, the same way everywhere.
    EXPECT_EQ(bold->getContentSize(), Size(162, 58));
}

TEST_F(LabelTest, MappedFontIsTheSimplifiedChineseFaceOfTheCollection) {
    // The path names one font, but the family name checked below belongs to another, so this pins
    // down which face of the collection the path is mapped to.
    TTF_Font* font = engine::FontCache::getInstance()->getFont(kFont, 40, false);
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(TTF_FontFaceFamilyName(font), "Noto Sans CJK SC");
}

TEST_F(LabelTest, WidthGrowsWithTheText) {
    // Starting from zero makes the first text prove a positive width; each later text must then be
    // strictly wider than the one before.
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
    // At size 40 a width of 160 holds four Chinese characters, so eight give 4 + 4 and nine give 4
    // + 4 + 1, which is three lines.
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
        // The zero height leaves the label's height to its lines; a zero width likewise means no
        // wrapping.
        Label* label = Label::createWithTTF(c.text, kFont, 40, Size(c.width, 0));
        EXPECT_EQ(label->getStringNumLines(), c.lines);
        // Width 0 stands for no limit, so comparing a line with it would fail for any text.
        if (c.width > 0) {
            for (const std::string& line : label->getLines())
                EXPECT_LE(label->measureWidth(line), c.width) << line;
        }
    }
}

TEST_F(LabelTest, HeightFollowsTheLinesOrFillsTheBox) {
    Label* free = Label::createWithTTF("智趣方舟智趣方舟智", kFont, 40, Size(160, 0));
    // The expected heights are built from the label's own line height, so they hold whatever the
    // font's metrics are.
    const float line = free->getLineHeight();
    EXPECT_EQ(free->getContentSize(), Size(160, 3 * line));

    free->setLineSpacing(5);
    // Spacing goes between lines and not after the last one: three lines have two gaps, so 5 adds
    // 10.
    EXPECT_EQ(free->getContentSize(), Size(160, 3 * line + 2 * 5));

    // With a height given, the box keeps 400 even though the three lines need less.
    Label* box = Label::createWithTTF("智趣方舟智趣方舟智", kFont, 40, Size(160, 400),
                                      engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    EXPECT_EQ(box->getContentSize(), Size(160, 400));
    EXPECT_EQ(box->getStringNumLines(), 3);

    free->setString("");
    EXPECT_EQ(free->getStringNumLines(), 0);
}

// Hinted lines at the output's pixel size come out wider than the text
// measured in points; none of their ink may be cut off at the raster's edge.
TEST_F(LabelTest, NoInkTouchesTheRasterEdgeAtAnyDensity) {
    struct Case {
        const char* text;
        float size;
        float width;  // 0: one line per paragraph
        engine::TextHAlignment align;
    };
    const Case cases[] = {
        {"金币 12345", 28, 0, engine::TextHAlignment::LEFT},
        {"看图猜成语 第12关", 34, 0, engine::TextHAlignment::CENTER},
        {"我的邀请码：ABC123", 26, 0, engine::TextHAlignment::LEFT},
        {"一起玩智趣方舟吧\n老少皆宜的益智应用", 22, 0, engine::TextHAlignment::LEFT},
        {"一起玩智趣方舟吧还有很多金币送给你哦", 22, 160, engine::TextHAlignment::CENTER},
        {"提现 0.3元 Withdraw", 40, 0, engine::TextHAlignment::RIGHT},
    };
    for (float scale : {0.7f, 1.41f}) {
        // The view stays 1000 x 1000 while the output is 700 or 1410 pixels wide, which makes the
        // text scale 0.7 or 1.41. Rounding matters: a product just under 1410 would lose a pixel
        // if it were truncated.
        auto renderer = engine::Renderer::createOffscreen(static_cast<int>(std::lround(1000 * scale)),
                                                          static_cast<int>(std::lround(1000 * scale)));
        ASSERT_TRUE(renderer);
        renderer->setViewSize(Size(1000, 1000));
        ASSERT_FLOAT_EQ(renderer->getTextScale(), scale);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(scale));
            Label* label = Label::createWithTTF(c.text, kFont, c.size, Size(c.width, 0), c.align);
            label->setPosition(500, 500);
            renderer->renderNode(label, engine::AffineTransform::IDENTITY);
            engine::Texture* raster = label->getRaster();
            ASSERT_NE(raster, nullptr);
            const int w = raster->getPixelsWide(), h = raster->getPixelsHigh();
            // Counts pixels with any opacity along the four borders. Corners are counted twice,
            // which does no harm because the expected total is zero.
            int edgeInk = 0;
            for (int x = 0; x < w; ++x)
                edgeInk += (raster->getPixel(x, 0).a > 0) + (raster->getPixel(x, h - 1).a > 0);
            for (int y = 0; y < h; ++y)
                edgeInk += (raster->getPixel(0, y).a > 0) + (raster->getPixel(w - 1, y).a > 0);
            EXPECT_EQ(edgeInk, 0);

            // The lines stay where their alignment puts them.
            renderer->clear(engine::Color4B(0, 0, 0, 255));
            renderer->renderNode(label, engine::AffineTransform::IDENTITY);
            SDL_Surface* out = renderer->getTargetSurface();
            // The bounds start inverted, so if nothing was drawn x1 stays below x0 and the
            // ASSERT_GE further down stops the test.
            int x0 = out->w, x1 = -1, y0 = out->h, y1 = -1;
            for (int y = 0; y < out->h; ++y) {
                // The pitch is in bytes and may include padding, so the row offset is added to a
                // byte pointer before the cast to 32-bit pixels.
                const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(out->pixels) +
                                                                    static_cast<size_t>(y) * out->pitch);
                // The background was cleared to opaque black, so a pixel counts as ink when its
                // colour bits are not zero. The mask leaves out the top byte, since the
                // background's alpha would otherwise make every pixel count.
                for (int x = 0; x < out->w; ++x)
                    if ((row[x] & 0xffffffu) != 0) {
                        x0 = std::min(x0, x);
                        x1 = std::max(x1, x);
                        y0 = std::min(y0, y);
                        y1 = std::max(y1, y);
                    }
            }
            const engine::Rect box = label->getBoundingBox();
            const float left = box.getMinX() * scale, right = box.getMaxX() * scale;
            // Label coordinates grow upwards and surface rows grow downwards, so y is flipped
            // within the view height of 1000 and then scaled. A top edge at y 520 becomes row
            // (1000 - 520) x 0.7 = 336.
            const float top = (1000 - box.getMaxY()) * scale, bottom = (1000 - box.getMinY()) * scale;
            ASSERT_GE(x1, x0);
            // Only the side the alignment fixes is compared. x1 is the last inked column, so x1 +
            // 1 is the right edge; the 1.5 pixels allow for rounding and the blank margin beside a
            // glyph.
            if (c.align == engine::TextHAlignment::LEFT)
                EXPECT_NEAR(x0, left, 1.5);
            else if (c.align == engine::TextHAlignment::RIGHT)
                EXPECT_NEAR(x1 + 1, right, 1.5);
            else
                EXPECT_NEAR((x0 + x1 + 1) / 2.0, (left + right) / 2, 1.5);
            EXPECT_GE(y0, top - 1);
            EXPECT_LE(y1, bottom + 1);
        }
    }
}

// A wrapped label's ink stays inside its width at every density the game runs
// at, also when it is drawn at another density than the one it was wrapped for.
TEST_F(LabelTest, WrappedInkStaysInsideTheWidthAtEveryDensity) {
    struct Case {
        const char* text;
        float size;
        float width;
        engine::TextHAlignment align;
    };
    Case cases[] = {
        {"金币领取失败：今日领取已达上限，请明天再来领取金币哦，每天最多可领取一万金币，邀请好友还能得到更多奖励。",
         34, 560, engine::TextHAlignment::LEFT},
        {"【权限-获取设备信息】：您下载并打开本产品时，为了实现风控目的，我们为防止机器人恶意盗刷金币，"
         "我们需要您提供设备权限（以便获取您的设备信息）；",
         30, 620, engine::TextHAlignment::LEFT},
        {"第12关 完成98%，获得300金币 and 2000 coins for level 88, 再接再厉1234567890", 28, 400,
         engine::TextHAlignment::LEFT},
        {"请输入您的宝贵意见和建议：我们会认真阅读每一条反馈，ABC123是您的邀请码。", 32, 500,
         engine::TextHAlignment::CENTER},
        {"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十", 40, 333, engine::TextHAlignment::RIGHT},
        // Widths that ten characters fill exactly in points, at sizes whose
        // pixel size rounds up at some density.
        {"一二三四五六七八九十一二三四五六七八九十一二三", 35, 350, engine::TextHAlignment::LEFT},
        {"一二三四五六七八九十一二三四五六七八九十一二三", 33, 330, engine::TextHAlignment::CENTER},
        {"0123456789 abcdefghij 0123456789 abcdefghij", 28, 0, engine::TextHAlignment::LEFT},
        {"金币1000枚金币1000枚金币1000枚金币1000枚", 27, 0, engine::TextHAlignment::LEFT},
    };
    auto* director = engine::Director::getInstance();
    for (float drawn : {0.5f, 0.7f, 1.0f, 1.41f}) {
        for (float laidOut : {drawn, 1.0f}) {
            director->setFrameSize(768 * laidOut, 1024 * laidOut);
            std::vector<Label*> labels;
            for (Case& c : cases) {
                // 0: the width of the text's first word, or of its first eight characters.
                if (c.width == 0) {
                    const std::string t = c.text;
                    const auto chars = engine::TextLayout::splitCharacters(t);
                    std::string first = t.find(' ') != std::string::npos ? t.substr(0, t.find(' ')) : "";
                    if (first.empty())
                        for (size_t k = 0; k < 8; ++k) first += chars[k];
                    c.width = Label::createWithTTF(first, kFont, c.size)->getContentSize().width;
                }
                labels.push_back(Label::createWithTTF(c.text, kFont, c.size, Size(c.width, 0), c.align));
                labels.back()->setPosition(384, 512);
            }
            director->setFrameSize(768 * drawn, 1024 * drawn);
            auto renderer = engine::Renderer::createOffscreen(static_cast<int>(std::lround(768 * drawn)),
                                                              static_cast<int>(std::lround(1024 * drawn)));
            ASSERT_TRUE(renderer);
            renderer->setViewSize(Size(768, 1024));
            for (size_t i = 0; i < labels.size(); ++i) {
                SCOPED_TRACE(std::string(cases[i].text) + " drawn at " + std::to_string(drawn) + ", wrapped at " +
                             std::to_string(laidOut));
                Label* label = labels[i];
                for (const std::string& line : label->getLines()) {
                    const auto chars = engine::TextLayout::splitCharacters(line);
                    ASSERT_FALSE(chars.empty());
                    EXPECT_FALSE(engine::TextLayout::isClosingPunctuation(engine::TextLayout::decode(chars.front())))
                        << line;
                    EXPECT_FALSE(engine::TextLayout::isOpeningPunctuation(engine::TextLayout::decode(chars.back())))
                        << line;
                    // Wrapped for this density, each line fits at its full pixel size.
                    if (laidOut != drawn) continue;
                    TTF_Font* font = engine::FontCache::getInstance()->getFont(
                        kFont, static_cast<int>(std::lround(cases[i].size * drawn)), false);
                    int w = 0, h = 0;
                    ASSERT_EQ(TTF_SizeUTF8(font, line.c_str(), &w, &h), 0);
                    EXPECT_LE(w, std::floor(cases[i].width * drawn)) << line;
                }
                renderer->clear(engine::Color4B(0, 0, 0, 255));
                renderer->renderNode(label, engine::AffineTransform::IDENTITY);
                SDL_Surface* out = renderer->getTargetSurface();
                int x0 = out->w, x1 = -1;
                for (int y = 0; y < out->h; ++y) {
                    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(out->pixels) +
                                                                        static_cast<size_t>(y) * out->pitch);
                    for (int x = 0; x < out->w; ++x)
                        if ((row[x] & 0xffffffu) != 0) {
                            x0 = std::min(x0, x);
                            x1 = std::max(x1, x);
                        }
                }
                const engine::Rect box = label->getBoundingBox();
                ASSERT_GE(x1, x0);
                EXPECT_GE(x0, std::floor(box.getMinX() * drawn));
                EXPECT_LT(x1, std::ceil(box.getMaxX() * drawn));
            }
        }
    }
}

TEST_F(LabelTest, SystemFontSizeIsAPositiveConstant) {
    EXPECT_GT(Label::kSystemFontSize, 0);
    EXPECT_EQ(Label::getSystemFontSize(), Label::kSystemFontSize);
}

}  // namespace

namespace {

TEST_F(LabelTest, OnlyTheMostRecentFontSizesStayOpenAndAClosedOneReopensAlike) {
    engine::FontCache::destroyInstance();  // none open from the tests before
    // Fetched after the old instance was destroyed, because a pointer taken earlier would no
    // longer be valid.
    auto* fonts = engine::FontCache::getInstance();
    // This width is the reference. Size 20 is not used in the loop, so by the end its font has
    // long been pushed out and the last line must open it again and measure the same.
    const float first = Label::createWithTTF("第12关", kFont, 20)->getContentSize().width;
    // Far more sizes than stay open.
    for (int size = 21; size < 21 + 10 * static_cast<int>(engine::FontCache::kFontsPerStyle); ++size) {
        auto* label = Label::createWithTTF("第12关", kFont, static_cast<float>(size));
        ASSERT_GT(label->getContentSize().width, 0) << size;
        // Checked after each new size, so the limit has to hold all the way through and not just
        // at the end.
        EXPECT_LE(fonts->openFontCount(), engine::FontCache::kFontsPerStyle);
    }
    EXPECT_FLOAT_EQ(Label::createWithTTF("第12关", kFont, 20)->getContentSize().width, first);
}

}  // namespace
