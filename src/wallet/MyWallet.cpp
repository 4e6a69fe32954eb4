#include "wallet/MyWallet.h"

#include "core/AppSoundUtil.h"
#include "core/PubUserDefaultUtil.h"
#include "engine/base/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"
#include "net/PubHttpRequestUtil.h"
#include "ui/common/PopupParts.h"
#include "ui/common/ServiceListeners.h"
#include "wallet/Exchange.h"
#include "wallet/WalletAccount.h"
#include "wallet/WalletTable.h"
#include "wallet/WalletUi.h"

namespace {

constexpr int kClickSound = 5;
const char* const kTagGoldcoinRecord = "getGoldcoinRecord";
const char* const kTitle = "钱包";
const char* const kTodayCaption = "今日金币";
const char* const kTotalCaption = "累计金币（截止昨日）";
const char* const kListCaption = "金币明细";
const engine::Color3B kSpentGreen{117, 184, 0};

constexpr float kTitleSize = 42, kCoinSize = 48, kBracketSize = 34, kMoneySize = 48, kCaptionSize = 32,
                kFigureSize = 36, kListCaptionSize = 38;
constexpr float kCoinY = 0.88f, kCaptionsY = 0.68f, kListCaptionX = 0.15f, kListCaptionY = 0.56f,
                kPanelTop = 0.54f;
constexpr int kRowsInView = 6;

const WalletTable::CellLabel kEventLabel{MyWallet::kEventTag, 34, {154, 95, 0}, 0.05f, 0.55f};
const WalletTable::CellLabel kDateLabel{MyWallet::kDateTag, 32, {196, 176, 145}, 0.05f, 0.15f};
constexpr float kAmountSize = 34, kAmountY = 0.35f, kIconX = 0.92f;

// Zero counts as a gain here and is red, though amountText gives it no plus sign.
engine::Color3B amountColour(int goldcoin) {
    return goldcoin < 0 ? kSpentGreen : WalletUi::kMoneyRed;
}

}  // namespace

MyWallet::MyWallet() : backend(backendAnswerListener(this)) {}

engine::Scene* MyWallet::createScene() {
    engine::Scene* scene = engine::Scene::create();
    // The layer is handed to autorelease only once init has succeeded; a failed one is deleted
    // directly, and the scene comes back empty. Doing both to the same layer would free it twice.
    auto* layer = new MyWallet();
    if (layer->init()) {
        layer->autorelease();
        scene->addChild(layer, 0);
    } else {
        delete layer;
    }
    return scene;
}

bool MyWallet::init() {
    if (!engine::LayerColor::initWithColor(WalletUi::kScreenColour)) return false;
    // menuCreate also sets visibleSize, which createTableView reads, so the two cannot be swapped.
    menuCreate();
    createTableView();
    // Claimed before the request is sent, so that the answer comes to this screen.
    backend.claim();
    PubHttpRequestUtil::getInstance()->requestData(kTagGoldcoinRecord);
    return true;
}

void MyWallet::menuCreate() {
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    const float W = visibleSize.width, H = visibleSize.height;
    using WalletUi::TextStyle;
    if (auto* bg = engine::Sprite::create("cash_wallet_bg.png")) {
        const engine::Size s = bg->getContentSize();
        // Guards the two divisions below against an image without a size; the picture is stretched
        // to the screen on each axis separately.
        if (s.width > 0 && s.height > 0) {
            bg->setScaleX(W / s.width);
            bg->setScaleY(H / s.height);
        }
        bg->setPosition(W / 2, H / 2);
        addChild(bg, 0);
    }
    if (auto* title = WalletUi::label(kTitle, TextStyle{kTitleSize, WalletUi::kBrown, true})) {
        title->setPosition(W / 2, H - 1.6f * title->getContentSize().height);
        addChild(title, 0);
    }
    float lineY = kCoinY * H;
    if (auto* icon = engine::Sprite::create("public_coin.png")) {
        const engine::Size ci = icon->getContentSize();
        icon->setPosition(W / 2 - 1.5f * ci.width, kCoinY * H);
        addChild(icon, 0);
        if (auto* count = WalletUi::label(std::to_string(PubUserDefaultUtil::getUserGoldCoin()),
                                          TextStyle{kCoinSize, WalletUi::kMoneyRed, true})) {
            // The number's left edge stays 0.8 icon widths from the icon's middle, however many
            // digits it has. With W 720, an icon 60 wide and a number 100 wide: the icon is at 360
            // - 90 = 270, the number at 270 + 48 + 50 = 368, so it starts at 318.
            count->setPosition(icon->getPositionX() + 0.8f * ci.width + 0.5f * count->getContentSize().width,
                               icon->getPositionY());
            addChild(count, 0, kCoinCountTag);
        }
    }
    // The second line: its open bracket ends at the middle of the screen.
    if (auto* probe = WalletUi::label("（红包券", TextStyle{kBracketSize, WalletUi::kBrown, true})) {
        lineY = kCoinY * H - 2 * probe->getContentSize().height;
    }
    WalletAccount::addMoneyTail(
        this, [W](float ow) { return W / 2 - 0.5f * ow; }, lineY, {kBracketSize, kMoneySize}, kMoneyTag);

    // The button is given the normal image's width and the pressed image's height, and the same
    // height sets its distance below the money line.
    const float pressedH = popup::imageSize("cash_wallet_cash_on_btn.png").height;
    const float normalW = popup::imageSize("cash_wallet_cash_btn.png").width;
    if (auto* cash = WalletUi::touchDownButton(
            "cash_wallet_cash_btn.png", "cash_wallet_cash_on_btn.png", [this] { toCash(); },
            engine::Size(normalW, pressedH))) {
        cash->setPosition(W / 2, lineY - 1.1f * pressedH);
        addChild(cash, 0, kCashTag);
    }

    float captionY = kCaptionsY * H, totalH = 0;
    if (auto* today = WalletUi::label(kTodayCaption, TextStyle{kCaptionSize, WalletUi::kBrown, true})) {
        today->setPosition(0.25f * W, captionY);
        addChild(today, 0);
    }
    if (auto* total = WalletUi::label(kTotalCaption, TextStyle{kCaptionSize, WalletUi::kBrown, true})) {
        total->setPosition(0.75f * W, captionY);
        totalH = total->getContentSize().height;
        addChild(total, 0);
    }
    // Both figures hang 1.5 caption heights under the captions: with H 1280 and a caption 40 high,
    // 870.4 - 60 = 810.4. They are made empty, and dataRequestCompletedForGoldcoinRecord finds
    // them by tag and fills them in.
    const float figuresY = captionY - 1.5f * totalH;
    if (auto* today = WalletUi::label("", TextStyle{kFigureSize, WalletUi::kMoneyRed, true})) {
        today->setPosition(0.25f * W, figuresY);
        addChild(today, 0, kTodayTag);
    }
    if (auto* total = WalletUi::label("", TextStyle{kFigureSize, WalletUi::kMoneyRed, true})) {
        total->setPosition(0.65f * W, figuresY);
        addChild(total, 0, kUpToYesterdayTag);
    }
    WalletUi::addBackButton(this, [] { engine::Director::getInstance()->popScene(); });
}

void MyWallet::createTableView() {
    const float W = visibleSize.width, H = visibleSize.height;
    if (auto* caption =
            WalletUi::label(kListCaption, WalletUi::TextStyle{kListCaptionSize, WalletUi::kBrown, true})) {
        caption->setPosition(kListCaptionX * W, kListCaptionY * H);
        addChild(caption, 0);
    }
    // The cell size goes in by address because cellSizeForTable and the cell layout read that
    // member later; nothing else in this class assigns it.
    tableView = WalletTable::addPanelTable(this, "cash_wallet_detail_bg.png", kPanelTop, kRowsInView, this,
                                           this, &cellSize);
}

void MyWallet::onEnter() {
    engine::LayerColor::onEnter();
    updateValue();
}

void MyWallet::onExit() {
    engine::LayerColor::onExit();
    // The cash-out screen pushed from here took the listener at its creation: leave it that.
    backend.release();
}

void MyWallet::updateValue() {
    WalletAccount::updateBalance(this, kCoinCountTag, kMoneyTag);
}

void MyWallet::dataRequestCompletedForGoldcoinRecord(GoldcoinEventList list) {
    todayCoins = list.totaytotalgold;
    records = std::move(list.list);
    if (auto* today = dynamic_cast<engine::Label*>(getChildByTag(kTodayTag)))
        today->setString(std::to_string(todayCoins));
    if (auto* total = dynamic_cast<engine::Label*>(getChildByTag(kUpToYesterdayTag)))
        // In 64 bits: a backend's extreme total must not overflow the difference.
        total->setString(
            std::to_string(static_cast<int64_t>(PubUserDefaultUtil::getUserGoldCoin()) - todayCoins));
    if (tableView) tableView->reloadData();
}

std::string MyWallet::amountText(int goldcoin) {
    return goldcoin >= 1 ? "+" + std::to_string(goldcoin) : std::to_string(goldcoin);
}

engine::Size MyWallet::cellSizeForTable(engine::TableView*) {
    return cellSize;
}

int MyWallet::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<int>(records.size());
}

// Needs the amount's text to be set already, as its width decides the place. In a cell 600 wide
// the icon is at 552; with an icon 40 wide and an amount 100 wide, the amount goes to 552 - 48 -
// 80 = 424.
void MyWallet::placeAmount(engine::Node* cell) {
    auto* amount = dynamic_cast<engine::Label*>(cell->getChildByTag(kAmountTag));
    engine::Node* icon = cell->getChildByTag(kCoinIconTag);
    if (!amount || !icon) return;
    // Clear of the icon, whatever the amount's width.
    amount->setPosition(
        icon->getPositionX() - 1.2f * icon->getContentSize().width - 0.8f * amount->getContentSize().width,
        kAmountY * cellSize.height);
}

engine::TableViewCell* MyWallet::tableCellAtIndex(engine::TableView* table, int idx) {
    if (idx < 0 || idx >= static_cast<int>(records.size())) return nullptr;
    const GoldcoinEventInfo& r = records[static_cast<size_t>(idx)];
    // A reused cell still shows another row, so all three texts, the colour and the amount's place
    // are set anew. Without the colour step a spent amount could keep the red of an earlier gain.
    if (engine::TableViewCell* reused = table->dequeueCell()) {
        WalletTable::setText(reused, kAmountTag, amountText(r.goldcoin));
        WalletTable::setText(reused, kEventTag, r.event_name);
        WalletTable::setText(reused, kDateTag, r.created_at);
        if (auto* amount = dynamic_cast<engine::Label*>(reused->getChildByTag(kAmountTag)))
            amount->setTextColor(engine::Color4B(amountColour(r.goldcoin), 255));
        placeAmount(reused);
        return reused;
    }
    engine::TableViewCell* cell = WalletTable::newCell(cellSize, "cash_wallet_line.png");
    if (auto* icon = engine::Sprite::create("public_coin_samll.png")) {
        icon->setPosition(kIconX * cellSize.width, 0.5f * cellSize.height);
        cell->addChild(icon, 0, kCoinIconTag);
    }
    // The x of 0 is only a filler: placeAmount moves the label once its width is known.
    WalletTable::addCellLabel(cell, cellSize,
                              {kAmountTag, kAmountSize, amountColour(r.goldcoin), 0, kAmountY},
                              amountText(r.goldcoin));
    placeAmount(cell);
    WalletTable::addCellLabel(cell, cellSize, kEventLabel, r.event_name);
    WalletTable::addCellLabel(cell, cellSize, kDateLabel, r.created_at);
    return cell;
}

void MyWallet::toCash() {
    AppSoundUtil::playSound(kClickSound);
    // createScene runs before pushScene, so the new screen exists before this one gets its onExit.
    // This layer stays on the stack underneath, and its onEnter refreshes the balance on return.
    engine::Director::getInstance()->pushScene(Exchange::createScene());
}
