/*
 * Turns the account data kept on the device into what the wallet screens show: a name, a head
 * picture and the balance as coins and money. isBound decides between the bound account and the
 * guest look for both name and picture. The functions keep no state; nodes are found again on the
 * given screen by the caller's tags, so the tag passed to addMoneyTail has to be the one later
 * passed to updateBalance.
 */
#include "wallet/WalletAccount.h"

#include "app/AppConstants.h"
#include "core/AppCommentUtil.h"
#include "core/MoneyText.h"
#include "core/PubUserDefaultUtil.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "wallet/WalletUi.h"

namespace WalletAccount {

namespace {
const char* const kGuestPrefix = "用户";
const char* const kOpenBracket = "（红包券";
const char* const kCloseBracket = "元)";
const engine::Color3B kBracketBrown{154, 95, 0};
}  // namespace

// The login flag alone is not enough: with an empty nickname the account is treated as a guest, so
// nameText does not come out blank.
bool isBound() {
    return PubUserDefaultUtil::getUserWxIsLogin() && !PubUserDefaultUtil::getUserWxNickName().empty();
}

std::string nameText() {
    return isBound() ? PubUserDefaultUtil::getUserWxNickName()
                     : kGuestPrefix + PubUserDefaultUtil::getUserInvitationCode();
}

engine::Sprite* headSprite(const char* mask, const char* defaultHead) {
    engine::Sprite* head = nullptr;
    if (isBound()) {
        auto* files = engine::FileUtils::getInstance();
        const std::string path = files->getWritablePath() + USER_HEAD_IMAGE_FILE;
        if (files->isFileExist(path)) head = AppCommentUtil::setCircleImg(path.c_str(), mask);
    }
    // Covers a guest, a missing file and a picture that could not be made alike.
    if (!head) head = engine::Sprite::create(defaultHead);
    return head;
}

// Can be called again to refresh: the frame is made once and kept, and only the picture inside is
// replaced. A later call therefore ignores x and y.
void placeHead(engine::Node* screen, const char* mask, const char* defaultHead, float x, float y,
               int frameTag, int imageTag) {
    engine::Node* frame = screen->getChildByTag(frameTag);
    if (!frame) {
        auto* made = engine::Sprite::create(mask);
        if (!made) return;
        made->setPosition(x, y);
        screen->addChild(made, 0, frameTag);
        frame = made;
    }
    frame->removeChildByTag(imageTag);
    engine::Sprite* head = headSprite(mask, defaultHead);
    if (!head) return;
    const engine::Size s = frame->getContentSize();
    // The head is the frame's child, so this is in the frame's own coordinates: 60, 60 for a frame
    // of 120 by 120.
    head->setPosition(s.width / 2, s.height / 2);
    frame->addChild(head, 0, imageTag);
}

void addMoneyTail(engine::Node* screen, const std::function<float(float openWidth)>& openX, float y,
                  TailStyle style, int moneyTag) {
    using WalletUi::TextStyle;
    auto* open = WalletUi::label(kOpenBracket, TextStyle{style.bracketSize, kBracketBrown, true});
    auto* money = WalletUi::label(moneyTextOfCoins(PubUserDefaultUtil::getUserGoldCoin()),
                                  TextStyle{style.moneySize, WalletUi::kMoneyRed, true});
    auto* close = WalletUi::label(kCloseBracket, TextStyle{style.bracketSize, kBracketBrown, true});
    // All three or nothing, so no lone bracket appears.
    if (!open || !money || !close) return;
    const float ow = open->getContentSize().width;
    open->setPosition(openX(ow), y);
    const float mw = money->getContentSize().width;
    // Half of one width plus 0.6 of the next leaves a gap of a tenth of the next. With the bracket
    // at 310 and widths 100, 50 and 40: money at 310 + 50 + 30 = 390, closing bracket at 390 + 25
    // + 24 = 439.
    money->setPosition(open->getPositionX() + 0.5f * ow + 0.6f * mw, y);
    const float ew = close->getContentSize().width;
    close->setPosition(money->getPositionX() + 0.5f * mw + 0.6f * ew, y);
    screen->addChild(open, 0);
    screen->addChild(money, 0, moneyTag);
    screen->addChild(close, 0);
}

void updateBalance(engine::Node* screen, int coinTag, int moneyTag) {
    // Read once, so both labels show the same balance; a label that is not there is skipped.
    const int coins = PubUserDefaultUtil::getUserGoldCoin();
    if (auto* count = dynamic_cast<engine::Label*>(screen->getChildByTag(coinTag)))
        count->setString(std::to_string(coins));
    if (auto* money = dynamic_cast<engine::Label*>(screen->getChildByTag(moneyTag)))
        money->setString(moneyTextOfCoins(coins));
}

}  // namespace WalletAccount
