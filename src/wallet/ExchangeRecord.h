/*
 * Declares a screen that acts as its own network listener, table delegate and table data source.
 * The answer callback fills one record list, and the table callbacks read from it. The listener
 * slot is held only between onEnter and onExit.
 */
#pragma once

#include "core/ListenerSlot.h"
#include "engine/base/Size.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/TableViewDataSource.h"
#include "engine/ui/TableViewDelegate.h"
#include "net/PubHttpRequestUtilDelegate.h"

namespace engine {
class Scene;
class TableView;
}  // namespace engine

// The player's cash-out applications as the backend lists them: caption,
// status and date, asked again at every entry.
class ExchangeRecord : public engine::LayerColor,
                       public PubHttpRequestUtilDelegate,
                       public engine::TableViewDelegate,
                       public engine::TableViewDataSource {
public:
    static engine::Scene* createScene();

    bool init() override;
    void onEnter() override;
    void onExit() override;

    void dataRequestCompletedForCashEventRecord(CashEventList list) override;

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, int idx) override;
    int numberOfCellsInTableView(engine::TableView* table) override;

    engine::TableView* getTableView() const { return tableView; }
    const CashEventList& getRecords() const { return records; }

    // Same number as kNameTag without a clash: this one is looked up among the layer's children,
    // the other inside a cell.
    static constexpr int kEmptyTag = 100;
    // Labels of a cell.
    static constexpr int kNameTag = 100;
    static constexpr int kStatusTag = 101;
    static constexpr int kDateTag = 102;

protected:
    ExchangeRecord();

private:
    void menuCreate();
    void createTableView();

    CashEventList records;
    engine::Size visibleSize;
    engine::TableView* tableView = nullptr;
    // Written through a pointer by WalletTable::addPanelTable in createTableView, then reported
    // for every row.
    engine::Size cellSize;
    ListenerSlot<PubHttpRequestUtilDelegate> backend;
};
