// The pictures that carry a text in a colour the screens fix: the ground
// under the text's place must read at 4.5:1 (3:1 from 36 points up).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "support/Pixels.h"

namespace {

double luminance(double r, double g, double b) {
    auto lin = [](double c) {
        c /= 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

const engine::Color3B kWhite{255, 255, 255}, kBrown{154, 94, 0}, kPale{196, 176, 145}, kOrange{253, 152, 2},
    kRed{228, 38, 0};

TEST(TextGroundTest, FixedTextColoursReadOnTheirPictures) {
    struct Case {
        const char* picture;
        const char* text;
        float x0, y0, x1, y1;  // the text's place, parts of the picture from its top-left
        engine::Color3B colour;
        double needed;
    } cases[] = {
        {"signin/signin_day_bg.png", "第N天", 0.3f, 0.13f, 0.7f, 0.23f, kWhite, 4.5},
        {"signin/signin_day_bg.png", "+30", 0.3f, 0.8f, 0.7f, 0.9f, kBrown, 4.5},
        {"signin/signin_day_red_bg.png", "待领取", 0.3f, 0.13f, 0.7f, 0.23f, kWhite, 4.5},
        {"signin/signin_day_red_bg.png", "+30", 0.3f, 0.8f, 0.7f, 0.9f, kBrown, 4.5},
        {"signin/signin_mode_general_bg.png", "+ 70", 0.3f, 0.8f, 0.7f, 0.9f, kBrown, 4.5},
        {"signin/signin_mode_high_bg.png", "推荐", 0.3f, 0.13f, 0.7f, 0.23f, kWhite, 4.5},
        {"signin/signin_mode_high_bg.png", "+ 70-280", 0.2f, 0.8f, 0.8f, 0.9f, kBrown, 4.5},
        {"cash_out_box.png", "满1元可提", 0.2f, 0.74f, 0.8f, 0.86f, kPale, 4.5},
        {"cash_out_box_selected.png", "满1元可提", 0.2f, 0.74f, 0.8f, 0.86f, kPale, 4.5},
        {"cash_out_box_selected_dray.png", "新人专享", 0.2f, 0.74f, 0.8f, 0.86f, kPale, 4.5},
        {"receive/receive_gold_bg.png", "获得30金币", 0.2f, 0.06f, 0.8f, 0.14f, kWhite, 3},
        {"receive/receive_gold_bg.png", "我的金币：", 0.1f, 0.89f, 0.9f, 0.95f, kWhite, 4.5},
        {"receive/receive_gold_bg.png", "（0.303元红包券）", 0.1f, 0.89f, 0.9f, 0.95f, kOrange, 4.5},
        {"signin/signin_gold_bg.png", "（0.303元红包券）", 0.1f, 0.89f, 0.9f, 0.95f, kOrange, 4.5},
        {"signin/signin_gold_small_bg.png", "获得签到奖励30金币", 0.2f, 0.4f, 0.8f, 0.5f, kWhite, 3},
        {"signin/signin_gold_small_bg.png", "（0.303元红包券）", 0.1f, 0.85f, 0.9f, 0.91f, kOrange, 4.5},
        {"cash_wallet_line.png", "2026-01-01 12:00:00", 0.04f, 0.2f, 0.46f, 0.7f, kPale, 4.5},
        // The lists' amounts stand anywhere down their panels as the rows scroll.
        {"cash_record_detail_bg.png", "0.3元", 0.7f, 0.02f, 0.95f, 0.98f, kRed, 4.5},
        {"cash_wallet_detail_bg.png", "+90", 0.6f, 0.02f, 0.9f, 0.98f, kRed, 4.5},
        // Brown texts on the deepest part of the cream panels.
        {"cash_record_detail_bg.png", "审核中", 0.05f, 0.9f, 0.4f, 0.98f, kBrown, 4.5},
        {"popwin_bg.png", "message", 0.1f, 0.8f, 0.9f, 0.9f, kBrown, 4.5},
        // The multiplier's digit on the reward popups' ribbons.
        {"receive/receive_double_bg.png", "3", 0.3f, 0.3f, 0.7f, 0.7f, kWhite, 3},
        {"signin/signin_double_bg.png", "2", 0.3f, 0.3f, 0.7f, 0.7f, kWhite, 3},
        // The cash-out rules and the wallet's captions, down to the hills.
        {"cash_out_bg.png", "1、微信支付需要实名制", 0.0f, 0.0f, 1.0f, 1.0f, kBrown, 4.5},
        {"cash_wallet_bg.png", "累计金币（截止昨日）", 0.0f, 0.0f, 1.0f, 1.0f, kBrown, 4.5},
        // The income screen's tabs swap pictures: each caption, and the friend
        // count beside the second, stands on either.
        {"income/income_tab1.png", "好友收益 (0人)", 0.1f, 0.3f, 0.9f, 0.75f, kBrown, 4.5},
        {"income/income_tab2.png", "我的好友 (0人)", 0.1f, 0.3f, 0.9f, 0.75f, kBrown, 4.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " " + c.text);
        const auto image = testsupport::PixelImage::load(std::string(ZQFZ_RES_DIR) + "/" + c.picture);
        ASSERT_FALSE(image.empty());
        const int x0 = int(c.x0 * image.width()), x1 = int(c.x1 * image.width());
        const int y0 = int(c.y0 * image.height()), y1 = int(c.y1 * image.height());
        // The worst pixel of the place counts, so a band that stops short shows.
        double worst = 1e9;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const engine::Color4B p = image.at(x, y);
                ASSERT_EQ(p.a, 255) << "a text's place is opaque, at " << x << "," << y;
                const double a = luminance(p.r, p.g, p.b), t = luminance(c.colour.r, c.colour.g, c.colour.b);
                worst = std::min(worst, (std::max(a, t) + 0.05) / (std::min(a, t) + 0.05));
            }
        }
        EXPECT_GE(worst, c.needed);
    }
}

// The picture and quiz pass-reward popup lays its coin picture on the card,
// centre on centre, and writes the red 96-point amount at -0.2 of the coin
// picture's height: the coins must leave that place to the card's pale middle.
TEST(TextGroundTest, PassRewardAmountReadsOnTheCoinsOverTheCard) {
    const auto card = testsupport::PixelImage::load(std::string(ZQFZ_RES_DIR) + "/jlcoin_lucky_bg.png");
    const auto coins = testsupport::PixelImage::load(std::string(ZQFZ_RES_DIR) + "/caisuccess_coin_bg.png");
    ASSERT_FALSE(card.empty());
    ASSERT_FALSE(coins.empty());
    const int dx = (card.width() - coins.width()) / 2, dy = (card.height() - coins.height()) / 2;
    const double t = luminance(kRed.r, kRed.g, kRed.b);
    double worst = 1e9;
    // "+120金币" at 96 points is about a fifth of the coin picture high and most of it wide.
    for (int y = int(0.6f * coins.height()); y < int(0.8f * coins.height()); ++y) {
        for (int x = int(0.1f * coins.width()); x < int(0.9f * coins.width()); ++x) {
            const engine::Color4B top = coins.at(x, y), under = card.at(x + dx, y + dy);
            ASSERT_EQ(under.a, 255) << "the card is opaque under the amount, at " << x << "," << y;
            const double a = top.a / 255.0;
            const double l = luminance(a * top.r + (1 - a) * under.r, a * top.g + (1 - a) * under.g,
                                       a * top.b + (1 - a) * under.b);
            worst = std::min(worst, (std::max(l, t) + 0.05) / (std::min(l, t) + 0.05));
        }
    }
    EXPECT_GE(worst, 3.0);
}

}  // namespace

namespace {

// A badge that the screens put on a picture with a text of its own must not
// cover any of that text: no ink under the badge's box.
TEST(TextGroundTest, BadgesLeaveTheTextOfTheirPicturesClear) {
    struct Case {
        const char* picture;
        const char* badge;
        float x, y;  // the badge's centre, parts of the picture from its bottom-left
    } cases[] = {
        {"jlplay_tip_btn.png", "jlplay_video.png", 1.0f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " under " + c.badge);
        const auto image = testsupport::PixelImage::load(std::string(ZQFZ_RES_DIR) + "/" + c.picture);
        const auto badge = testsupport::PixelImage::load(std::string(ZQFZ_RES_DIR) + "/" + c.badge);
        ASSERT_FALSE(image.empty());
        ASSERT_FALSE(badge.empty());
        const int cx = int(c.x * image.width()), cy = int((1 - c.y) * image.height());
        const int x0 = std::max(0, cx - badge.width() / 2), x1 = std::min(image.width(), cx + badge.width() / 2);
        const int y0 = std::max(0, cy - badge.height() / 2), y1 = std::min(image.height(), cy + badge.height() / 2);
        int ink = 0;
        // The label is drawn in white over a coloured face; the face holds little blue.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const engine::Color4B p = image.at(x, y);
                if (p.a > 128 && p.r > 200 && p.g > 200 && p.b > 150) ++ink;
            }
        EXPECT_EQ(ink, 0);
    }
}

}  // namespace
