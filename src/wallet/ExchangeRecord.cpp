/*
 * Shows a table of cash-out records and fills it from a backend answer. Entering the screen claims
 * the listener slot and sends the request; leaving releases the slot. The answer replaces the
 * stored records, switches the notice for an empty list and reloads the table, which then calls
 * back for the row count, the cell size and each cell. Those callbacks read the same stored list,
 * so it has to be replaced before the reload.
 */
#include "wallet/ExchangeRecord.h"

#include "engine/base/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"
#include "net/PubHttpRequestUtil.h"
#include "ui/common/ServiceListeners.h"
#include "wallet/WalletTable.h"
#include "wallet/WalletUi.h"

namespace {

const char* const kTagCashRecord = "getExchangeRecord";
const char* const kTitle = "提现记录";
const char* const kEmpty = "暂无提现记录";
constexpr float kTitleSize = 42, kEmptySize = 38;
constexpr int kRowsInView = 9;
constexpr float kPanelTop = 0.89f, kEmptyY = 0.8f;

// Entry order must match the texts array in tableCellAtIndex, where both loops run to 3. A further
// column needs an entry here, a text there and a higher loop bound.
const WalletTable::CellLabel kCellLabels[] = {
    {ExchangeRecord::kNameTag, 34, {228, 38, 0}, 0.75f, 0.35f},
    {ExchangeRecord::kStatusTag, 34, {154, 95, 0}, 0.05f, 0.55f},
    {ExchangeRecord::kDateTag, 32, {196, 176, 145}, 0.05f, 0.15f},
};

}  // namespace

ExchangeRecord::ExchangeRecord() : backend(backendAnswerListener(this)) {}

engine::Scene* ExchangeRecord::createScene() {
    engine::Scene* scene = engine::Scene::create();
    auto* layer = new ExchangeRecord();
    // The layer is handed to autorelease only once init succeeds, so a failed one is deleted
    // directly. The caller then still gets a scene, just without this layer.
    if (layer->init()) {
        layer->autorelease();
        scene->addChild(layer, 0);
    } else {
        delete layer;
    }
    return scene;
}

bool ExchangeRecord::init() {
    if (!engine::LayerColor::initWithColor(WalletUi::kScreenColour)) return false;
    // Runs first because it sets visibleSize, which the empty notice is later placed by.
    menuCreate();
    createTableView();
    return true;
}

void ExchangeRecord::menuCreate() {
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    if (auto* title = WalletUi::label(kTitle, WalletUi::TextStyle{kTitleSize, WalletUi::kBrown, true})) {
        title->setPosition(visibleSize.width / 2, visibleSize.height - 1.5f * title->getContentSize().height);
        addChild(title, 0);
    }
    WalletUi::addBackButton(this, [] { engine::Director::getInstance()->popScene(); });
}

void ExchangeRecord::createTableView() {
    tableView = WalletTable::addPanelTable(this, "cash_record_detail_bg.png", kPanelTop, kRowsInView, this,
                                           this, &cellSize);
}

void ExchangeRecord::onEnter() {
    engine::LayerColor::onEnter();
    // Claimed before the request goes out, so that this screen is already the listener when the
    // answer comes.
    backend.claim();
    PubHttpRequestUtil::getInstance()->requestData(kTagCashRecord);
}

void ExchangeRecord::onExit() {
    engine::LayerColor::onExit();
    backend.release();
}

void ExchangeRecord::dataRequestCompletedForCashEventRecord(CashEventList list) {
    records = std::move(list);
    // The notice is made at the first empty answer and afterwards only shown or hidden, so
    // repeated entries do not stack labels.
    engine::Node* empty = getChildByTag(kEmptyTag);
    if (records.list.empty()) {
        if (empty) {
            empty->setVisible(true);
        } else if (auto* made =
                       WalletUi::label(kEmpty, WalletUi::TextStyle{kEmptySize, WalletUi::kBrown, true})) {
            made->setPosition(visibleSize.width / 2, kEmptyY * visibleSize.height);
            addChild(made, 2, kEmptyTag);
        }
    } else if (empty) {
        empty->setVisible(false);
    }
    if (tableView) tableView->reloadData();
}

engine::Size ExchangeRecord::cellSizeForTable(engine::TableView*) {
    return cellSize;
}

int ExchangeRecord::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<int>(records.list.size());
}

engine::TableViewCell* ExchangeRecord::tableCellAtIndex(engine::TableView* table, int idx) {
    if (idx < 0 || idx >= static_cast<int>(records.list.size())) return nullptr;
    const CashEventInfo& r = records.list[static_cast<size_t>(idx)];
    const std::string texts[] = {r.price_name, r.status_name, r.created_at};
    // A reused cell already has its line and labels, so only the three texts change.
    if (engine::TableViewCell* reused = table->dequeueCell()) {
        for (size_t i = 0; i < 3; ++i) WalletTable::setText(reused, kCellLabels[i].tag, texts[i]);
        return reused;
    }
    engine::TableViewCell* cell = WalletTable::newCell(cellSize, "cash_record_line.png");
    for (size_t i = 0; i < 3; ++i) WalletTable::addCellLabel(cell, cellSize, kCellLabels[i], texts[i]);
    return cell;
}
