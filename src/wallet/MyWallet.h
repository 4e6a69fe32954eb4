#pragma once

#include <string>
#include <vector>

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

// The coin history: the balance with the way to cash-out, today's coins and
// those gathered up to yesterday, and the coin events as the backend lists
// them. The list is asked for once, when the screen is made.
class MyWallet : public engine::LayerColor,
                 public PubHttpRequestUtilDelegate,
                 public engine::TableViewDelegate,
                 public engine::TableViewDataSource {
public:
    static engine::Scene* createScene();

    bool init() override;
    void onEnter() override;
    void onExit() override;

    void dataRequestCompletedForGoldcoinRecord(GoldcoinEventList list) override;

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, int idx) override;
    int numberOfCellsInTableView(engine::TableView* table) override;

    void updateValue();
    void toCash();

    engine::TableView* getTableView() const { return tableView; }
    // "+25", "0", "-300".
    static std::string amountText(int goldcoin);

    static constexpr int kTodayTag = 9;
    static constexpr int kUpToYesterdayTag = 10;
    static constexpr int kCoinCountTag = 11;
    static constexpr int kMoneyTag = 12;
    static constexpr int kCashTag = 13;
    // Children of a cell.
    static constexpr int kAmountTag = 100;
    static constexpr int kEventTag = 101;
    static constexpr int kDateTag = 102;
    static constexpr int kCoinIconTag = 104;

protected:
    MyWallet();

private:
    void menuCreate();
    void createTableView();
    void placeAmount(engine::Node* cell);

    int todayCoins = 0;
    std::vector<GoldcoinEventInfo> records;
    engine::Size visibleSize;
    engine::TableView* tableView = nullptr;
    engine::Size cellSize;
    ListenerSlot<PubHttpRequestUtilDelegate> backend;
};
