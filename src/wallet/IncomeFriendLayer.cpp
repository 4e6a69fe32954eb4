/*
 * Draws three sub tabs over one table and turns two kinds of records, friends and coin events,
 * into one common row form. Picking a sub tab moves the arrow, tells the delegate and reloads the
 * table from the list already held. Answers come back through the two update methods, which store
 * them and reload only if their sub tab is showing. The current sub tab decides which list the
 * table callbacks read, so it must change before anything reloads. friendUICreate builds the nodes
 * and needs the size that init stores.
 */
#include "wallet/IncomeFriendLayer.h"

#include "core/AppCommentUtil.h"
#include "core/AppSoundUtil.h"
#include "core/MoneyText.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TableViewCell.h"
#include "net/PubHttpRequestUtil.h"
#include "wallet/WalletUi.h"

namespace {

constexpr int kClickSound = 5;
const char* const kTagNotActive = "getFriendRecordNotActive";
const char* const kTitles[] = {"好友", "收益明细", "待激活"};
// Also a marker: fillCell compares the amount text with it to choose the height of the label.
const char* const kNotActive = "待激活";
const char* const kActiveCaption = "累计收益";
const char* const kYen = " ￥";
const char* const kCoins = "金币";
const char* const kDefaultExplanation =
    "有效好友才能为你提供收入\n如何成为有效好友：被邀请的好友填你的邀请码并完成提现";
const char* const kHeadMask = "main_head_samll_bg.png";
const char* const kHeadPlaceholder = "main_head_samll.png";
const engine::Color3B kGrey{196, 176, 145};

// Layout: fractions of the panel (p) and of a cell (cw x ch).
constexpr float kTabPitch = 0.3f;  // of p.w
// Heights are measured against the panel and the bottom from its centre. With a panel 1000 high,
// the table is 910 high and starts 10 above the panel's lower edge, which leaves 80 at the top for
// the titles. Eight rows in view make each 113.75 high.
constexpr float kTableHeight = 0.91f, kTableBottom = 0.49f;
constexpr int kRowsInView = 8;
constexpr float kHeadX = 0.12f, kTextX = 0.35f, kAmountX = 0.8f, kUpperY = 0.7f, kLowerY = 0.3f;
constexpr float kTitleSize = 34, kTextSize = 26, kAmountSize = 32, kExplanationSize = 24, kLineSpacing = 10;
// A head whose file would not decode is fetched once more, then left as the placeholder.
constexpr int kHeadAttempts = 2;

// Finds the label by tag or makes it. Size, colour and position apply only when it is made; an
// existing label just gets the new text. Returns null if no label could be made.
engine::Label* cellLabel(engine::Node* cell, int tag, const std::string& text, float size,
                         const engine::Color3B& colour, const engine::Vec2& at) {
    auto* label = dynamic_cast<engine::Label*>(cell->getChildByTag(tag));
    if (label) {
        label->setString(text);
        return label;
    }
    label = WalletUi::label(text, {size, colour, true});
    if (!label) return nullptr;
    label->setPosition(at);
    cell->addChild(label, 0, tag);
    return label;
}

}  // namespace

bool IncomeFriendLayer::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 0))) return false;
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    currentTab = 1;
    return true;
}

// Takes the y of the panel's upper edge and builds downwards from it. Each call adds a full set of
// nodes, so call it once per layer, after init.
void IncomeFriendLayer::friendUICreate(float top, std::string text) {
    const float W = visibleSize.width;
    if (auto* panel = engine::Sprite::create("income/income_friend_bg.png")) {
        panelWidth = panel->getContentSize().width;
        panelHeight = panel->getContentSize().height;
        panel->setPosition(W / 2, top - panelHeight / 2);
        addChild(panel, 0, kPanelTag);
    }
    panelY = top - panelHeight / 2;
    const float pw = panelWidth, ph = panelHeight;
    // Set before the table exists, because cellSizeForTable answers with it.
    cellSize = engine::Size(pw, kTableHeight * ph / kRowsInView);

    for (int i = 0; i < 3; ++i) {
        const int n = i + 1;
        auto* title = WalletUi::label(
            kTitles[i], {kTitleSize, WalletUi::kBrown, true, engine::TextHAlignment::CENTER, kLineSpacing});
        if (!title) continue;
        const float th = title->getContentSize().height;
        // Titles sit one pitch apart around the middle: with a panel 700 wide, their x offsets are
        // -210, 0 and 210.
        const engine::Vec2 at(W / 2 + (i - 1) * kTabPitch * pw, top - th);
        title->setPosition(at);
        addChild(title, 0, kTitleTagBase + n);
        if (n == currentTab) {
            if (auto* arrow = engine::Sprite::create("income/income_friend_arrow.png")) {
                arrow->setPosition(at.x, at.y - th / 2 - arrow->getContentSize().height);
                addChild(arrow, 1, kArrowTag);
            }
        }
        if (auto* area = WalletUi::touchDownButton(
                "", "", [this, n] { selectSubTab(n); }, engine::Size(kTabPitch * pw, th))) {
            area->setPosition(at);
            addChild(area, 0, kTabButtonTagBase + n);
        }
    }

    tableView = engine::TableView::create(this, engine::Size(pw, kTableHeight * ph));
    if (tableView) {
        tableView->setDirection(engine::ScrollView::Direction::VERTICAL);
        tableView->setAnchorPoint(engine::Vec2(0, 0));
        tableView->setPosition((W - pw) / 2, panelY - kTableBottom * ph);
        tableView->setVerticalFillOrder(engine::TableView::VerticalFillOrder::TOP_DOWN);
        tableView->setDelegate(this);
        addChild(tableView, 1, kTableTag);
        tableView->reloadData();
    }

    if (text.empty()) text = kDefaultExplanation;
    if (auto* explanation = WalletUi::label(text, {kExplanationSize, WalletUi::kBrown, false,
                                                   engine::TextHAlignment::CENTER, kLineSpacing, pw})) {
        explanation->setPosition(W / 2, 0.8f * explanation->getContentSize().height);
        addChild(explanation, 0, kExplanationTag);
    }
}

void IncomeFriendLayer::selectSubTab(int n) {
    if (n == currentTab || n < 1 || n > 3) return;
    AppSoundUtil::playSound(kClickSound);
    // Changed before the delegate is told, so that an answer delivered during that call already
    // counts as belonging to the sub tab in view.
    currentTab = n;
    if (auto* arrow = getChildByTag(kArrowTag))
        arrow->setPositionX(visibleSize.width / 2 + (n - 2) * kTabPitch * panelWidth);
    if (delegate) {
        if (n == 1) delegate->incomeFriendLayerTab1Click();
        if (n == 2) delegate->incomeFriendLayerTab2Click();
        if (n == 3) delegate->incomeFriendLayerTab3Click();
    }
    // The list this sub tab had, until its answer replaces it.
    if (tableView) tableView->reloadData();
}

// The request tag picks the list: the not-active tag means sub tab 3, any other tag sub tab 1. An
// answer for a sub tab out of view is still stored, and selectSubTab's reload shows it later.
void IncomeFriendLayer::updateValueUI(FriendList list) {
    const int tab = list.tag == kTagNotActive ? 3 : 1;
    (tab == 3 ? notActive : friends) = std::move(list.list);
    if (tableView && tab == currentTab) tableView->reloadData();
}

void IncomeFriendLayer::updateGoldcoinDetailedUI(FriendGoldcoinEventList list) {
    events = std::move(list.list);
    if (tableView && currentTab == 2) tableView->reloadData();
}

const std::vector<FriendInfo>& IncomeFriendLayer::friendsOf(int tab) const {
    return tab == 3 ? notActive : friends;
}

engine::Size IncomeFriendLayer::cellSizeForTable(engine::TableView*) {
    return cellSize;
}

int IncomeFriendLayer::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<int>(currentTab == 2 ? events.size() : friendsOf(currentTab).size());
}

// Does not check idx; tableCellAtIndex does so before calling. Values are given in the order of
// Row's fields, so reordering the struct would mix up the texts.
IncomeFriendLayer::Row IncomeFriendLayer::rowAt(int idx) const {
    Row row;
    if (currentTab == 2) {
        const FriendGoldcoinEventInfo& e = events[idx];
        row = {e.friend_wx_nickname, e.created_at,          std::to_string(e.goldcoin) + kCoins,
               e.event_name,         e.friend_wx_avatarurl, e.friend_userid};
        return row;
    }
    const FriendInfo& f = friendsOf(currentTab)[idx];
    const bool active = f.active_status == 1;
    // Both earnings as one 32-bit sum, as the backend counts them.
    const int earned = static_cast<int>(static_cast<unsigned>(f.active_goldcoin) +
                                        static_cast<unsigned>(f.contribution_goldcoin));
    row = {f.friend_wx_nickname,
           f.lastupd_time,
           active ? kYen + moneyTextTwoDecimals(earned) : std::string(kNotActive),
           active ? kActiveCaption : "",
           f.friend_wx_avatarurl,
           f.friend_userid};
    return row;
}

// New and reused cells take the same path, since fillCell adds whatever parts are lacking. An
// index out of range gets a cell that is not filled.
engine::TableViewCell* IncomeFriendLayer::tableCellAtIndex(engine::TableView* table, int idx) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (!cell) cell = engine::TableViewCell::create();
    if (idx >= 0 && idx < numberOfCellsInTableView(table)) fillCell(cell, rowAt(idx), idx);
    return cell;
}

void IncomeFriendLayer::fillCell(engine::TableViewCell* cell, const Row& row, int idx) {
    const float cw = cellSize.width, ch = cellSize.height;
    if (!cell->getChildByTag(kSeparatorTag)) {
        if (auto* line = engine::Sprite::create("ranking/ranking_record_line.png")) {
            line->setPosition(cw / 2, line->getContentSize().height / 2);
            cell->addChild(line, 0, kSeparatorTag);
        }
    }
    if (!cell->getChildByTag(kHeadBackgroundTag)) {
        if (auto* bg = engine::Sprite::create(kHeadMask)) {
            bg->setPosition(kHeadX * cw, 0.5f * ch);
            cell->addChild(bg, 0, kHeadBackgroundTag);
        }
    }
    placeHead(cell, row, idx);
    cellLabel(cell, kNameTag, row.name, kTextSize, WalletUi::kBrown, engine::Vec2(kTextX * cw, kUpperY * ch));
    cellLabel(cell, kDateTag, row.date, kTextSize, kGrey, engine::Vec2(kTextX * cw, kLowerY * ch));
    // An inactive friend has no caption, so the amount is centred: at 50 in a cell 100 high,
    // otherwise at 70 with the caption at 30 below it.
    const engine::Vec2 amountAt(kAmountX * cw, (row.amount == kNotActive ? 0.5f : kUpperY) * ch);
    // Placed again on every fill, because cellLabel leaves an existing label where it was and a
    // reused cell may switch between the two heights.
    if (auto* amount = cellLabel(cell, kAmountTag, row.amount, kAmountSize, WalletUi::kMoneyRed, amountAt))
        amount->setPosition(amountAt);
    cellLabel(cell, kCaptionTag, row.caption, kTextSize, kGrey, engine::Vec2(kAmountX * cw, kLowerY * ch));
}

void IncomeFriendLayer::placeHead(engine::TableViewCell* cell, const Row& row, int idx) {
    auto* files = engine::FileUtils::getInstance();
    const std::string file = files->getWritablePath() + std::to_string(row.userid) + ".jpg";
    // A reused cell may still show another friend's head, so the sprite is always replaced.
    cell->removeChildByTag(kHeadTag);
    engine::Sprite* head = nullptr;
    // Downloads this head may still start: one, and one more after a file that was no picture.
    int allowed = 1;
    if (files->isFileExist(file)) {
        head = AppCommentUtil::setCircleImg(file.c_str(), kHeadMask);
        // A file that is no picture (a cut transfer, an error page) would
        // stand in the way of the real one for good.
        if (!head) {
            files->removeFile(file);
            allowed = kHeadAttempts;
        }
    }
    if (!head) {
        head = engine::Sprite::create(kHeadPlaceholder);
        // Filling rows while scrolling must not start a transfer per fill.
        int& asked = headRequests[row.userid];
        if (!row.headUrl.empty() && asked < allowed) {
            ++asked;
            PubHttpRequestUtil::getInstance()->loadNetImage(row.headUrl, row.userid, idx);
        }
    }
    if (!head) return;
    head->setPosition(kHeadX * cellSize.width, 0.5f * cellSize.height);
    cell->addChild(head, 0, kHeadTag);
}
