#include "wallet/Exchange.h"

#include "app/AppConstants.h"
#include "core/AppSoundUtil.h"
#include "core/MoneyText.h"
#include "core/PubUserDefaultUtil.h"
#include "core/PubWXLoginAdapter.h"
#include "data/PubDBDataAccess.h"
#include "engine/base/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/MenuItemLabel.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Sprite.h"
#include "net/PubHttpRequestUtil.h"
#include "ui/common/PopupParts.h"
#include "ui/common/PubMessageBoxUtil.h"
#include "ui/common/ServiceListeners.h"
#include "wallet/ExchangeRecord.h"
#include "wallet/WalletAccount.h"
#include "wallet/WalletUi.h"

namespace {

constexpr int kClickSound = 5;
// Compared with the tag that comes back with an answer. applyCash is not handed this string, so it
// has to stay equal to the one the backend reports for an application.
const char* const kTagApplyCash = "applyCash";
const char* const kTagCashNotice = "getCashNotice";
// Any code other than these two is answered with the busy message.
const char* const kCodeSuccess = "success";
const char* const kCodeFail = "fail";

const char* const kTitle = "提现";
const char* const kBalanceCaption = "我的金币";
const char* const kAccountCaption = "提现帐号";
const char* const kRecordsLink = "提现记录";
const char* const kBoundLink = "微信已绑定 >";
const char* const kBindLink = "立即绑定微信 >";
const char* const kTiersCaption = "提现金额";
const char* const kNoticeCaption = "提现公告";
const char* const kRulesCaption = "提现说明";
// The rules are stored in pieces: rulesText puts the lowest price after this one and the app title
// between the next two.
const char* const kRulesBeforePrice =
    "1、微信支付需要实名制，请务必将提现的微信号进行实名认证\n2、单笔提现最低";
const char* const kRulesAfterPrice =
    "元，新人专享只可享受一次\n3、提现申请将在1-"
    "3个工作日内审核到帐，请耐心等待\n4、禁止金币作弊，存在作弊的，";
const char* const kRulesEnd = "有权清除用户金币";

const char* const kNotBound = "微信未绑定，请先绑定微信！";
const char* const kNewPlayerUsed = "新人专享只可享受一次！";
const char* const kNotEnoughCoins = "金币没有到达可以提现的金额！";
const char* const kAppliedNewPlayer = "提交提现成功";
const char* const kAppliedForReview = "提交提现成功，请等待审核";
const char* const kRefusedDefault = "提交提现失败";
const char* const kBusy = "服务器繁忙，请稍后再试";

const char* const kHeadMask = "main_head_samll_bg.png";
const char* const kDefaultHead = "main_head_samll.png";
const char* const kBox = "cash_out_box.png";
const char* const kBoxSelected = "cash_out_box_selected.png";
const char* const kBoxSelectedUsed = "cash_out_box_selected_dray.png";
const char* const kBadge = "cash_out_new.png";
const char* const kBadgeUsed = "cash_out_new_dray.png";

const engine::Color3B kBracketBrown{154, 95, 0};
const engine::Color3B kUsedGrey{92, 92, 92};
const engine::Color3B kPale{196, 176, 145};

// Layout: fractions of the visible size (W, H) or of the elements' own sizes.
constexpr float kCaptionX = 0.2f;
constexpr float kBalanceCaptionY = 0.88f, kAccountCaptionY = 0.75f, kHeadY = 0.7f, kTiersCaptionY = 0.62f;
// The step is in box sizes, so 1.05 leaves a gap of 5% of a box between neighbours, both across
// and down.
constexpr float kGridX = 0.08f, kGridY = 0.54f, kGridStep = 1.05f;
constexpr float kNoticeY = 0.325f, kNoticeX = 0.55f;
constexpr float kRulesWidth = 0.84f;
constexpr float kTitleSize = 42, kCaptionSize = 36, kCoinSize = 42, kBracketSize = 32, kMoneySize = 46,
                kNameSize = 28, kLinkSize = 30, kTierSize = 44, kTierDescrSize = 24, kNoticeSize = 30,
                kRulesSize = 26, kRulesLineSpacing = 8;

// Puts a label straight on the screen at the given point. Returns null when the label could not be
// made, so callers that measure it need a fallback.
engine::Label* addLabel(engine::Node* screen, const std::string& text, WalletUi::TextStyle style, float x,
                        float y, int tag = -1) {
    auto* l = WalletUi::label(text, style);
    if (!l) return nullptr;
    l->setPosition(x, y);
    screen->addChild(l, 0, tag);
    return l;
}

// The one application on its way, and the tier its last verdict settled.
struct Application {
    bool inFlight = false;
    CashInfo tier;
};
Application& application() {
    static Application a;
    return a;
}

// Charges what the verdict grants, before any screen hears it.
void settleApplication(const std::string& code) {
    Application& a = application();
    if (!a.inFlight) return;
    a.inFlight = false;
    if (code != kCodeSuccess) return;
    PubUserDefaultUtil::addUserGoldCoin(-a.tier.goldcoin);
    if (a.tier.is_new == 1) PubUserDefaultUtil::setHaveCashNewWithPrice(a.tier.price, true);
}

}  // namespace

bool Exchange::isApplying() {
    return application().inFlight;
}

// The ticker is given the tag of the notice label, not the label itself, which createCashNotice
// makes only later. The slots are set up here but not yet claimed.
Exchange::Exchange()
    : ticker(this, kNoticeTag), backend(backendAnswerListener(this)), login(weiXinLoginListener(this)) {}

// If the layer cannot be created the scene is still returned, just empty.
engine::Scene* Exchange::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (auto* layer = Exchange::create()) scene->addChild(layer, 0);
    return scene;
}

// The order matters: initParams fills the size, tiers and selection that the builders read, and
// createCashNotice must precede createCashDescr, which hangs its caption below the notice label.
// The slot is claimed before the notices are requested so that the answer has a listener.
bool Exchange::init() {
    if (!engine::LayerColor::initWithColor(WalletUi::kScreenColour)) return false;
    initParams();
    menuCreate();
    createCashItem();
    createCashNotice();
    createCashDescr();
    backend.claim();
    PubHttpRequestUtil::getInstance()->requestData(kTagCashNotice);
    return true;
}

void Exchange::initParams() {
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    selected = 0;
    tiers = PubDBDataAccess::getInstance()->getCashList();
    for (size_t i = 0; i < tiers.list.size(); ++i) {
        const CashInfo& t = tiers.list[i];
        if (t.is_new == 0 || (t.is_new == 1 && !isUsed(static_cast<int>(i)))) {
            selected = static_cast<int>(i);
            break;
        }
    }
}

// Use is recorded by price and not by index, so once-only tiers of the same price count as used
// together. An index outside the list is simply not used.
bool Exchange::isUsed(int index) const {
    if (index < 0 || index >= static_cast<int>(tiers.list.size())) return false;
    const CashInfo& t = tiers.list[static_cast<size_t>(index)];
    return t.is_new == 1 && PubUserDefaultUtil::isHaveCashNewWithPrice(t.price);
}

void Exchange::menuCreate() {
    const float W = visibleSize.width, H = visibleSize.height;
    using WalletUi::TextStyle;
    if (auto* bg = engine::Sprite::create("cash_out_bg.png")) {
        const engine::Size s = bg->getContentSize();
        // Width and height are scaled separately so the picture fills the screen whatever its
        // proportions; the check keeps an empty picture from causing a division by zero.
        if (s.width > 0 && s.height > 0) {
            bg->setScaleX(W / s.width);
            bg->setScaleY(H / s.height);
        }
        bg->setPosition(W / 2, H / 2);
        addChild(bg, 0);
    }
    // The records link further down sits on the title's row; without a title it falls back to the
    // top edge.
    float titleY = H;
    if (auto* title = WalletUi::label(kTitle, TextStyle{kTitleSize, WalletUi::kBrown, true})) {
        titleY = H - 1.7f * title->getContentSize().height;
        title->setPosition(W / 2, titleY);
        addChild(title, 0);
    }
    engine::Label* caption = addLabel(this, kBalanceCaption, TextStyle{kCaptionSize, WalletUi::kBrown, true},
                                      kCaptionX * W, kBalanceCaptionY * H);
    const float captionY = caption ? caption->getPositionY() : kBalanceCaptionY * H;
    if (auto* icon = engine::Sprite::create("public_coin_samll.png")) {
        const engine::Size ci = icon->getContentSize();
        icon->setPosition(0.1f * W + 0.5f * ci.width, captionY - 1.7f * ci.height);
        addChild(icon, 0);
        auto* count = WalletUi::label(std::to_string(PubUserDefaultUtil::getUserGoldCoin()),
                                      TextStyle{kCoinSize, WalletUi::kMoneyRed, true});
        if (count) {
            // Positions are centres, so half the label's own width is added to place its left
            // edge. With an icon 50 wide at x 100 and a count 80 wide, the centre is 100 + 40 + 40
            // = 180, and the text starts at 140, 15 past the icon's edge.
            const float cw = count->getContentSize().width;
            count->setPosition(icon->getPositionX() + 0.8f * ci.width + 0.5f * cw, icon->getPositionY());
            addChild(count, 0, kCoinCountTag);
            // The function gives the x for a label of width ow, leaving a tenth of the count's
            // width between the two. It captures plain copies, so it does not depend on these
            // locals.
            const float cx = count->getPositionX();
            WalletAccount::addMoneyTail(
                this, [cx, cw](float ow) { return cx + 0.6f * cw + 0.5f * ow; }, icon->getPositionY(),
                {kBracketSize, kMoneySize}, kMoneyTag);
        }
    }
    addLabel(this, kAccountCaption, TextStyle{kCaptionSize, WalletUi::kBrown, true}, kCaptionX * W,
             kAccountCaptionY * H);
    // The head goes first because the name is placed beside its frame, and both come before the
    // menu because the bind link takes its row from the name.
    createUserHeadImage();
    createUserInfo();

    auto* back =
        engine::MenuItemImage::create("public_back_btn.png", "public_back_on_btn.png", [this](engine::Ref*) {
            AppSoundUtil::playSound(kClickSound);
            toBack();
        });
    auto* records = engine::MenuItemLabel::create(
        WalletUi::label(kRecordsLink, TextStyle{kLinkSize, WalletUi::kBrown, false}), [this](engine::Ref*) {
            AppSoundUtil::playSound(kClickSound);
            toExchangeRecord();
        });
    auto* menu = engine::Menu::create();
    float recordsW = 0;
    if (back) {
        const engine::Size b = back->getContentSize();
        back->setPosition(b.width, H - b.height);
        back->setTag(kBackItemTag);
        menu->addItem(back);
    }
    if (records) {
        recordsW = records->getContentSize().width;
        // The centre is 0.9 of the link's width from the right side, which leaves 0.4 of a width
        // free beyond its end.
        records->setPosition(W - 0.9f * recordsW, titleY);
        records->setTag(kRecordsItemTag);
        menu->addItem(records);
    }
    // Without a name label there is no row for the link, so it is left out. Its wording is chosen
    // here once and later kept current by createUserInfo.
    if (engine::Node* name = getChildByTag(kNameTag)) {
        auto* link =
            engine::MenuItemLabel::create(WalletUi::label(WalletAccount::isBound() ? kBoundLink : kBindLink,
                                                          TextStyle{kLinkSize, WalletUi::kBrown, false}),
                                          [this](engine::Ref*) {
                                              AppSoundUtil::playSound(kClickSound);
                                              toBindWx();
                                          });
        if (link) {
            link->setPosition(0.9f * W - 0.8f * recordsW, name->getPositionY());
            link->setTag(kLinkTag);
            menu->addItem(link);
        }
    }
    // With the menu at the origin, the item positions above are plain screen coordinates.
    menu->setPosition(0, 0);
    addChild(menu, 0, kMenuTag);
}

// Used for the first build and again when the login delivers a picture, with the same tags both
// times. The half width puts the frame's left edge at a tenth of the screen.
void Exchange::createUserHeadImage() {
    const float W = visibleSize.width, H = visibleSize.height;
    const engine::Size hs = popup::imageSize(kHeadMask);
    WalletAccount::placeHead(this, kHeadMask, kDefaultHead, 0.1f * W + 0.5f * hs.width, kHeadY * H,
                             kHeadFrameTag, kHeadImageTag);
}

// Serves as both builder and refresher: the first call makes the name label, later calls only
// change its text. It has to run after the head is placed, since a new label takes its row and its
// left edge from the frame.
void Exchange::createUserInfo() {
    const std::string text = WalletAccount::nameText();
    if (auto* name = dynamic_cast<engine::Label*>(getChildByTag(kNameTag))) {
        name->setString(text);
    } else if (auto* made = WalletUi::label(text, WalletUi::TextStyle{kNameSize, WalletUi::kBrown, true})) {
        engine::Node* head = getChildByTag(kHeadFrameTag);
        const float hx = head ? head->getPositionX() : 0,
                    hy = head ? head->getPositionY() : kHeadY * visibleSize.height;
        const float hw = head ? head->getContentSize().width : 0;
        made->setPosition(hx + 0.5f * hw + 0.6f * made->getContentSize().width, hy);
        addChild(made, 0, kNameTag);
    }
    // During the first build the menu does not exist yet and this does nothing; after a login it
    // switches the link to the bound wording.
    if (engine::Node* menu = getChildByTag(kMenuTag))
        if (auto* link = dynamic_cast<engine::MenuItemLabel*>(menu->getChildByTag(kLinkTag)))
            link->setString(WalletAccount::isBound() ? kBoundLink : kBindLink);
}

// Only the selected box shows whether its tier is used; an unselected used tier keeps the plain
// box and is marked by its grey price and badge instead.
const char* Exchange::boxImage(int index) const {
    if (index != selected) return kBox;
    return isUsed(index) ? kBoxSelectedUsed : kBoxSelected;
}

// Lays the tiers out three to a row, from the left and downwards. For index 4 the column is 4 % 3
// = 1 and the row 4 / 3 = 1, so on a 720 by 1280 screen with boxes of 200 by 100 the centre is x =
// 57.6 + 100 + 210 = 367.6 and y = 691.2 - 105 = 586.2.
void Exchange::createCashItem() {
    const float W = visibleSize.width, H = visibleSize.height;
    using WalletUi::TextStyle;
    addLabel(this, kTiersCaption, TextStyle{kCaptionSize, WalletUi::kBrown, true}, kCaptionX * W,
             kTiersCaptionY * H);
    for (size_t n = 0; n < tiers.list.size(); ++n) {
        const int i = static_cast<int>(n);
        const CashInfo& tier = tiers.list[n];
        const bool used = isUsed(i);
        auto* box =
            WalletUi::touchDownButton(boxImage(i), "", [this, i] { toItemSelected(kBoxTagBase + i); });
        // A box that cannot be made leaves its cell empty; the others do not move up, because a
        // position depends on the index alone.
        if (!box) continue;
        const engine::Size b = box->getContentSize();
        const engine::Vec2 at(kGridX * W + 0.5f * b.width + kGridStep * b.width * static_cast<float>(i % 3),
                              kGridY * H - kGridStep * b.height * static_cast<float>(i / 3));
        box->setPosition(at);
        // Box, badge and caption each add the index to their own base. The bases are 100 apart, so
        // the tags stay distinct as long as there are no more than 100 tiers.
        addChild(box, 0, kBoxTagBase + i);
        if (tier.is_new == 1) {
            if (auto* badge = engine::Sprite::create(used ? kBadgeUsed : kBadge)) {
                const engine::Size g = badge->getContentSize();
                badge->setPosition(at.x + 0.45f * g.width, at.y + 1.8f * g.height);
                addChild(badge, 0, kBadgeTagBase + i);
            }
        }
        engine::Label* caption = WalletUi::label(
            tier.price_name, TextStyle{kTierSize, used ? kUsedGrey : WalletUi::kMoneyRed, true});
        // The description hangs from the caption, so without a caption it is skipped as well.
        if (!caption) continue;
        caption->setPosition(at.x, at.y + 0.1f * caption->getContentSize().height);
        addChild(caption, 0, kCaptionTagBase + i);
        if (auto* descr = WalletUi::label(tier.price_descr, TextStyle{kTierDescrSize, kPale, true})) {
            descr->setPosition(at.x, caption->getPositionY() - 1.8f * descr->getContentSize().height);
            addChild(descr, 0);
        }
    }
}

// Repaints the existing boxes, badges and prices from the current selection and used marks without
// rebuilding the grid. Both must be up to date before the call. A part that was never created is
// passed over.
void Exchange::updateItemStatus() {
    for (size_t n = 0; n < tiers.list.size(); ++n) {
        const int i = static_cast<int>(n);
        const bool used = isUsed(i);
        if (auto* box = dynamic_cast<engine::ControlButton*>(getChildByTag(kBoxTagBase + i))) {
            // The size is read before the background is swapped and set again afterwards, so the
            // box keeps its place in the grid whatever the new picture measures.
            const engine::Size keep = box->getPreferredSize();
            if (auto* background = engine::Scale9Sprite::create(boxImage(i))) {
                box->setBackgroundSpriteForState(background, engine::ControlState::NORMAL);
                box->setPreferredSize(keep);
            }
        }
        if (tiers.list[n].is_new == 1)
            if (auto* badge = dynamic_cast<engine::Sprite*>(getChildByTag(kBadgeTagBase + i)))
                badge->setTexture(used ? kBadgeUsed : kBadge);
        if (auto* caption = dynamic_cast<engine::Label*>(getChildByTag(kCaptionTagBase + i)))
            caption->setTextColor(engine::Color4B(used ? kUsedGrey : WalletUi::kMoneyRed, 255));
    }
}

void Exchange::createCashNotice() {
    const float W = visibleSize.width, H = visibleSize.height;
    using WalletUi::TextStyle;
    engine::Label* caption = addLabel(this, kNoticeCaption, TextStyle{kCaptionSize, WalletUi::kBrown, true},
                                      kCaptionX * W, kNoticeY * H);
    // Starts empty and carries the tag given to the ticker in the constructor, which is how the
    // notices find their label.
    engine::Label* notice = addLabel(this, "", TextStyle{kNoticeSize, WalletUi::kMoneyRed, true},
                                     kNoticeX * W, kNoticeY * H, kNoticeTag);
    if (auto* line = engine::Sprite::create("cash_record_line.png")) {
        const float ah = caption ? caption->getContentSize().height : 0;
        line->setPosition(W / 2, (notice ? notice->getPositionY() : kNoticeY * H) - 1.1f * ah);
        addChild(line, 0);
    }
}

std::string Exchange::lowestPriceText(const CashList& tiers) {
    // A running lowest that starts at 0, so a price of 0 never counts as the lowest.
    int lowest = 0;
    // The zero start lets the first price in whatever its size: prices of 100, 30 and 500 take the
    // lowest from 0 to 100, then 30, where it stays. Prices are in fen, and an empty list yields
    // the text for 0.
    for (const CashInfo& t : tiers.list)
        if (t.price < lowest || lowest == 0) lowest = t.price;
    return moneyTextOfFen(lowest);
}

std::string Exchange::rulesText(const CashList& tiers) {
    return kRulesBeforePrice + lowestPriceText(tiers) + kRulesAfterPrice + APP_TITLE + kRulesEnd;
}

void Exchange::createCashDescr() {
    const float W = visibleSize.width, H = visibleSize.height;
    using WalletUi::TextStyle;
    auto* caption = WalletUi::label(kRulesCaption, TextStyle{kCaptionSize, WalletUi::kBrown, true});
    // The caption goes two of its own heights below the notice; if the notice label is missing, it
    // falls back to the notice's row.
    float captionY = kNoticeY * H;
    if (caption) {
        if (engine::Node* notice = getChildByTag(kNoticeTag))
            captionY = notice->getPositionY() - 2 * caption->getContentSize().height;
        caption->setPosition(kCaptionX * W, captionY);
        addChild(caption, 0);
    }
    TextStyle rulesStyle{kRulesSize,        WalletUi::kBrown, false, engine::TextHAlignment::LEFT,
                         kRulesLineSpacing, kRulesWidth * W};
    if (auto* rules = WalletUi::label(rulesText(tiers), rulesStyle)) {
        // The centre is 0.65 of the block's height below the caption, so the text begins 0.15 of
        // its height below it and grows downwards as the wrapped rules get longer.
        rules->setPosition(W / 2, captionY - 0.65f * rules->getContentSize().height);
        addChild(rules, 0, kRulesTag);
    }
    // The button takes its width from the normal picture and its height from the pressed one, and
    // that height also sets its distance from the bottom.
    const float pressedH = popup::imageSize("cash_wallet_cash_on_btn.png").height;
    const float normalW = popup::imageSize("cash_wallet_cash_btn.png").width;
    if (auto* cash = WalletUi::touchDownButton(
            "cash_wallet_cash_btn.png", "cash_wallet_cash_on_btn.png", [this] { toDoCash(); },
            engine::Size(normalW, pressedH))) {
        cash->setPosition(W / 2, 0.8f * pressedH);
        addChild(cash, 0, kCashButtonTag);
    }
}

void Exchange::updateValue() {
    WalletAccount::updateBalance(this, kCoinCountTag, kMoneyTag);
}

void Exchange::tell(const std::string& message) {
    PubMessageBoxUtil::getInstance()->createMessageBox(this, "", message);
}

void Exchange::toItemSelected(int tag) {
    AppSoundUtil::playSound(kClickSound);
    selected = tag - kBoxTagBase;
    updateItemStatus();
}

void Exchange::toDoCash() {
    // An application on its way: a second one would pay out twice.
    if (isApplying()) return;
    AppSoundUtil::playSound(kClickSound);
    if (!WalletAccount::isBound()) {
        tell(kNotBound);
        return;
    }
    if (selected < 0 || selected >= static_cast<int>(tiers.list.size())) return;
    if (isUsed(selected)) {
        tell(kNewPlayerUsed);
        return;
    }
    const CashInfo& tier = tiers.list[static_cast<size_t>(selected)];
    if (PubUserDefaultUtil::getUserGoldCoin() < tier.goldcoin) {
        tell(kNotEnoughCoins);
        return;
    }
    application() = Application{true, tier};
    backend.claim();
    PubHttpRequestUtil::getInstance()->applyCash(
        tier, [](const std::string& code, const std::string&) { settleApplication(code); });
}

void Exchange::dataRequestCompleted(std::string tag, std::string code, std::string errMsg) {
    if (tag != kTagApplyCash) return;
    // Charged already, for the tier applied for, not for a box tapped while waiting.
    if (code == kCodeSuccess) {
        updateValue();
        updateItemStatus();
        tell(application().tier.is_new == 1 ? kAppliedNewPlayer : kAppliedForReview);
    } else if (code == kCodeFail) {
        tell(errMsg.empty() ? std::string(kRefusedDefault) : errMsg);
    } else {
        tell(kBusy);
    }
}

void Exchange::dataRequestCompletedForNoticeRecord(NoticeList list) {
    ticker.notices(std::move(list));
}

// The elapsed time is ignored: one call moves the ticker by one step, so the caller's interval
// sets the pace.
void Exchange::exchangeNoticeTimer(float) {
    ticker.step();
}

// A failed login leaves the name and the link as they were. The picture is reported separately,
// through the next method.
void Exchange::weiXinLoginFinished(bool ok) {
    if (ok) createUserInfo();
}

void Exchange::weiXinUserHeadImageFinished() {
    createUserHeadImage();
}

// The link stays in place once bound, so a tap on it then has to do nothing. Otherwise the slot is
// claimed before the login starts, so that its result comes to this screen.
void Exchange::toBindWx() {
    if (WalletAccount::isBound()) return;
    login.claim();
    PubWXLoginAdapter::getInstance()->weiXinlogin();
}

// The screen stays on the stack beneath the records and comes back through onEnter, not init.
void Exchange::toExchangeRecord() {
    engine::Director::getInstance()->pushScene(ExchangeRecord::createScene());
}

void Exchange::toBack() {
    engine::Director::getInstance()->popScene();
}

void Exchange::onEnter() {
    engine::LayerColor::onEnter();
    // A verdict may have come while another screen showed.
    updateValue();
    updateItemStatus();
    if (isApplying()) backend.claim();
}

void Exchange::onExit() {
    engine::LayerColor::onExit();
    // Each only while it still names this screen: the records screen pushed
    // over it, or the screen it was pushed from, may hold it now.
    backend.release();
    login.release();
}
