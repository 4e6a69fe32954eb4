/*
 * Lays out the profit tab in two parts: the figures and rules hang from the panel below the given
 * top, while the invitation code, buttons and footer are placed from the screen's height and the
 * bottom band. profitUICreate() stores the panel's size and centre first, because the build
 * methods measure from them. The figures start as zeros under fixed tags, and updateValueUI()
 * later overwrites them by tag, so it has no effect before the tab is built. Copying the code,
 * sharing and the QR popup each start from a button here.
 */
#include "wallet/IncomeProfitLayer.h"

#include "app/AppConstants.h"
#include "core/AppCommentUtil.h"
#include "core/AppSoundUtil.h"
#include "core/MoneyText.h"
#include "core/PubUserDefaultUtil.h"
#include "engine/base/Director.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Sprite.h"
#include "ui/common/PubToastUtil.h"
#include "wallet/IncomeScancodeLayer.h"
#include "wallet/WalletUi.h"
#include "wallet/WxShareLayer.h"

namespace {

constexpr int kClickSound = 5;
const engine::Color3B kCaptionBrown{154, 95, 0};
const char* const kToday = "今日收益";
const char* const kTotal = "累计收益";
const char* const kInvitation = "邀请收益";
const char* const kTribute = "好友进贡";
const char* const kZeroCoins = "0金币";
const char* const kZeroMoney = "￥0.00";
const char* const kYen = "￥";
const char* const kCoins = "金币";
const char* const kCodePrefix = "邀请码：";
const char* const kCopied = "复制成功";
const char* const kFooterTail = "保留对作弊帐号扣除金币、封停的权利";
const char* const kDefaultRules =
    "1、每邀请一个好友，奖励0.5元。2、好友提现，奖励5%分成（如：好友提现20元，你可得到1元）";

// Layout: fractions of the panel (p), of the screen height and of the parts' own sizes.
constexpr float kTitleX = -0.35f, kTodayY = 0.4f, kTotalY = 0.01f;
// Offsets from the panel's centre, positive y being up. On a panel 700 wide and 600 high the two
// columns stand 175 left and right of the middle, today's figures 150 above it and the totals 78
// below it.
constexpr float kTotalMoneyX = 0.3f, kFigureX = 0.25f, kTodayFigureY = 0.25f, kTotalFigureY = -0.13f;
constexpr float kCaptionBelow = 1.5f;
constexpr float kRulesY = -0.4f, kRulesWidth = 0.9f, kFooterWidth = 0.96f;
// The code frame stands at 0.38 of the screen height, between the panel and the bottom band.
constexpr float kCodeY = 0.38f;
constexpr float kShareBelow = 1.2f, kFooterBelow = 0.6f;
constexpr float kTitleSize = 36, kFigureSize = 42, kCaptionSize = 32, kRulesSize = 28, kCodeSize = 26,
                kFooterSize = 26, kLineSpacing = 10;

// Returns null when the label can't be made, so callers that use the result must check it. Labels
// left with the default tag are fixed text that updateValueUI() never looks up.
engine::Label* addLabel(engine::Node* parent, const std::string& text, const WalletUi::TextStyle& style,
                        engine::Vec2 at, int tag = engine::Node::kInvalidTag) {
    auto* label = WalletUi::label(text, style);
    if (!label) return nullptr;
    label->setPosition(at);
    parent->addChild(label, 0, tag);
    return label;
}

std::string money(int coins) {
    return kYen + moneyTextTwoDecimals(coins);
}

}  // namespace

bool IncomeProfitLayer::init() {
    // Fully transparent, so the income screen's own colour shows behind the tab.
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 0))) return false;
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    return true;
}

// Call once, after init(), which reads the screen size used here.
void IncomeProfitLayer::profitUICreate(float top, std::string rules) {
    const float W = visibleSize.width;
    if (auto* panel = engine::Sprite::create("income/income_profit_bg.png")) {
        panelWidth = panel->getContentSize().width;
        panelHeight = panel->getContentSize().height;
        // The panel's upper edge lies on top: with top 1074 and a height of 600 the centre is at
        // 774.
        panel->setPosition(W / 2, top - panelHeight / 2);
        addChild(panel, 0);
    }
    // Set outside the branch because the figures and rules need it even without the picture; the
    // height is then 0 and everything in the panel lines up from top itself.
    panelY = top - panelHeight / 2;
    buildFigures();

    if (rules.empty()) rules = kDefaultRules;
    // The text wraps at nine tenths of the panel, 630 on a panel 700 wide. It is centred 0.4 of
    // the panel's height below the middle, so long rules grow both up and down from there.
    addLabel(this, rules,
             {kRulesSize, WalletUi::kBrown, false, engine::TextHAlignment::LEFT, kLineSpacing,
              kRulesWidth * panelWidth},
             engine::Vec2(W / 2, panelY + kRulesY * panelHeight), kRulesTag);
    buildCode(panelWidth);
}

// Two rows, today's and the total, each with invitation income on the left and tribute on the
// right. Today's figures are shown in coins and the totals as money, which is why their starting
// zeros differ; updateValueUI() keeps the same units.
void IncomeProfitLayer::buildFigures() {
    const float W = visibleSize.width, pw = panelWidth, ph = panelHeight, py = panelY;
    const WalletUi::TextStyle title{kTitleSize, WalletUi::kBrown, true};
    const WalletUi::TextStyle figure{kFigureSize, WalletUi::kMoneyRed, true};
    const WalletUi::TextStyle caption{kCaptionSize, kCaptionBrown, false};

    addLabel(this, kToday, title, engine::Vec2(W / 2 + kTitleX * pw, py + kTodayY * ph));
    auto* total = addLabel(this, kTotal, title, engine::Vec2(W / 2 + kTitleX * pw, py + kTotalY * ph));
    // Takes its height from the total title so that the sum stays on the same line.
    addLabel(this, kZeroMoney, figure,
             engine::Vec2(W / 2 + kTotalMoneyX * pw, total ? total->getPositionY() : 0), kTotalTag);

    // Each figure with its caption one and a half of its heights below.
    auto figureWithCaption = [&](int tag, const char* text, float x, float y, const char* captionText) {
        auto* f = addLabel(this, text, figure, engine::Vec2(x, y), tag);
        if (!f) return;
        // Measured from the figure's real height, so the caption follows a change of font size: a
        // figure 48 high has its caption 72 below. The caption keeps this place, as later updates
        // change just the figure's text.
        addLabel(
            this, captionText, caption,
            engine::Vec2(f->getPositionX(), f->getPositionY() - kCaptionBelow * f->getContentSize().height));
    };
    figureWithCaption(kTodayActiveTag, kZeroCoins, W / 2 - kFigureX * pw, py + kTodayFigureY * ph,
                      kInvitation);
    figureWithCaption(kTotalActiveTag, kZeroMoney, W / 2 - kFigureX * pw, py + kTotalFigureY * ph,
                      kInvitation);
    figureWithCaption(kTodayContributionTag, kZeroCoins, W / 2 + kFigureX * pw, py + kTodayFigureY * ph,
                      kTribute);
    figureWithCaption(kTotalContributionTag, kZeroMoney, W / 2 + kFigureX * pw, py + kTotalFigureY * ph,
                      kTribute);
}

// Works from the code frame downwards: the share button hangs from the code's position and the
// footer from the share button. The QR button is placed separately, from the bottom band. Each
// missing picture counts as size 0, so the remaining parts close up instead of failing.
void IncomeProfitLayer::buildCode(float pw) {
    const float W = visibleSize.width, H = visibleSize.height;
    float bandY = 0;
    if (auto* band = engine::Sprite::create("income/income_bttom_bg.png")) {
        // Half the band's height puts its lower edge on the bottom of the screen.
        bandY = band->getContentSize().height / 2;
        band->setPosition(W / 2, bandY);
        addChild(band, 0);
    }

    engine::Vec2 codeAt(W / 2, kCodeY * H);
    float codeW = 0;
    if (auto* frame = engine::Sprite::create("cash_home_invite_code_bg.png")) {
        frame->setPosition(codeAt);
        addChild(frame, 0);
        codeW = frame->getContentSize().width;
    }
    // The code is read once, when the tab is built; toCopy() reads the stored code again, so it
    // copies the value current at that moment.
    addLabel(this, kCodePrefix + PubUserDefaultUtil::getUserInvitationCode(),
             {kCodeSize, WalletUi::kBrown, false}, codeAt, kCodeTag);
    if (auto* copy = WalletUi::touchDownButton("cash_home_copy_btn.png", "cash_home_copy_on_btn.png",
                                               [this] { toCopy(); })) {
        // Centred on the frame's right edge, or on the code itself when the frame is missing.
        copy->setPosition(codeAt.x + codeW / 2, codeAt.y);
        addChild(copy, 0, kCopyTag);
    }

    float shareY = codeAt.y, shareH = 0;
    if (auto* share =
            WalletUi::touchDownButton("income/income_share_friend_btn.png",
                                      "income/income_share_friend_on_btn.png", [this] { toShare(); })) {
        shareH = share->getContentSize().height;
        // On a screen 1280 high the code is at 486.4, so a button 80 high lands 96 lower, at
        // 390.4. Without the button, shareY stays at the code's height and the footer follows
        // directly beneath it.
        shareY -= kShareBelow * shareH;
        share->setPosition(W / 2, shareY);
        addChild(share, 0, kShareTag);
    }
    if (auto* footer = WalletUi::label(APP_TITLE + kFooterTail,
                                       {kFooterSize, WalletUi::kBrown, false, engine::TextHAlignment::LEFT,
                                        kLineSpacing, kFooterWidth * pw})) {
        // The whole footer height is subtracted, so a text that wraps to more lines moves further
        // down and stays clear of the button. With the button at 390.4 and a footer 60 high: 390.4
        // - 48 - 60 = 282.4.
        footer->setPosition(W / 2, shareY - kFooterBelow * shareH - footer->getContentSize().height);
        addChild(footer, 0);
    }

    // The QR button takes the width of its normal image and the height of its highlighted one.
    engine::Size qrSize;
    // These two sprites are made just to be measured and are never added to the layer. A picture
    // that can't be loaded leaves its dimension at 0.
    if (auto* normal = engine::Scale9Sprite::create("income/income_scancode_btn.png"))
        qrSize.width = normal->getOriginalSize().width;
    if (auto* pressed = engine::Scale9Sprite::create("income/income_scancode_on_btn.png"))
        qrSize.height = pressed->getOriginalSize().height;
    if (auto* qr = WalletUi::touchDownButton(
            "income/income_scancode_btn.png", "income/income_scancode_on_btn.png",
            [this] { toShowScancode(); }, qrSize)) {
        const engine::Size q = qr->getContentSize();
        // The button's lower edge rests on the middle of the band, and its right edge keeps half a
        // button's width from the screen's side: a button 120 wide leaves 60 free.
        qr->setPosition(W - q.width, bandY + q.height / 2);
        addChild(qr, 0, kScancodeTag);
    }
}

// Can run any number of times, as each answer replaces the texts in place. A label that was never
// made is skipped. The two totals are added as unsigned because overflow of signed integers is
// undefined in C++; ordinary values are unaffected, so 1500 and 500 reach money() as 2000.
void IncomeProfitLayer::updateValueUI(FriendIncome income) {
    auto set = [this](int tag, const std::string& text) {
        if (auto* label = dynamic_cast<engine::Label*>(getChildByTag(tag))) label->setString(text);
    };
    set(kTodayActiveTag, std::to_string(income.totayActiveGoldCoin) + kCoins);
    set(kTodayContributionTag, std::to_string(income.totayContributionGoldCoin) + kCoins);
    set(kTotalActiveTag, money(income.totalActiveGoldCoin));
    set(kTotalContributionTag, money(income.totalContributionGoldCoin));
    // One 32-bit sum, wrapping as the backend's own counters would.
    const int sum = static_cast<int>(static_cast<unsigned>(income.totalActiveGoldCoin) +
                                     static_cast<unsigned>(income.totalContributionGoldCoin));
    set(kTotalTag, money(sum));
}

void IncomeProfitLayer::toCopy() {
    AppSoundUtil::playSound(kClickSound);
    AppCommentUtil::copyToClipboard(PubUserDefaultUtil::getUserInvitationCode());
    PubToastUtil::showToast(kCopied);
}

// The picture is a child of this tab, at a z above its other parts, so hiding the tab hides the
// picture too.
void IncomeProfitLayer::toShare() {
    AppSoundUtil::playSound(kClickSound);
    if (auto* share = WxShareLayer::create()) {
        share->captureToShare("");
        addChild(share, kPopupZ);
    }
}

// The popup claims the backend's answers while it is open; the income screen takes them back with
// its next request.
void IncomeProfitLayer::toShowScancode() {
    AppSoundUtil::playSound(kClickSound);
    if (auto* popup = IncomeScancodeLayer::create()) addChild(popup, kPopupZ);
}
