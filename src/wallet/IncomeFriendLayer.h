#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Size.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewDataSource.h"
#include "engine/ui/TableViewDelegate.h"
#include "net/NetRecords.h"
#include "net/PubHttpRequestUtilDelegate.h"
#include "wallet/IncomeFriendLayerDelegate.h"

namespace engine {
class TableViewCell;
}

// The "我的好友" tab of the income screen: the invited friends ("好友"),
// their coin events ("收益明细") and the friends not yet active ("待激活")
// in one table under three sub tabs. It asks nothing itself: the income
// screen requests the list of the sub tab picked and hands each answer back.
// Each sub tab keeps its own list, replaced only by the answer to its own
// request. Friends' head pictures are fetched once per screen and shown
// when their row is filled again.
class IncomeFriendLayer : public engine::LayerColor,
                          public PubHttpRequestUtilDelegate,
                          public engine::TableViewDelegate,
                          public engine::TableViewDataSource {
public:
    ENGINE_CREATE_FUNC(IncomeFriendLayer)

    bool init() override;

    virtual IncomeFriendLayerDelegate* getDelegate() const { return delegate; }
    virtual void setDelegate(IncomeFriendLayerDelegate* listener) { delegate = listener; }

    void friendUICreate(float top, std::string text);
    void updateValueUI(FriendList list);
    void updateGoldcoinDetailedUI(FriendGoldcoinEventList list);

    // Sub tabs: 1 "好友", 2 "收益明细", 3 "待激活".
    void selectSubTab(int n);
    int getCurrentSubTab() const { return currentTab; }

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, int idx) override;
    int numberOfCellsInTableView(engine::TableView* table) override;

    engine::TableView* getTableView() const { return tableView; }
    // The head pictures asked for so far, by friend user id.
    const std::map<int, int>& getHeadRequests() const { return headRequests; }

    static constexpr int kArrowTag = 36;
    static constexpr int kPanelTag = 37;
    static constexpr int kTableTag = 38;
    static constexpr int kExplanationTag = 39;
    // The sub tab titles and touch areas: base + sub tab number.
    static constexpr int kTitleTagBase = 30;
    static constexpr int kTabButtonTagBase = 40;
    // Parts of a cell.
    static constexpr int kSeparatorTag = 100;
    static constexpr int kHeadBackgroundTag = 103;
    static constexpr int kHeadTag = 104;
    static constexpr int kNameTag = 105;
    static constexpr int kAmountTag = 106;
    static constexpr int kCaptionTag = 107;
    static constexpr int kDateTag = 108;

protected:
    IncomeFriendLayer() = default;

private:
    struct Row {
        std::string name, date, amount, caption, headUrl;
        int userid = 0;
    };
    Row rowAt(int idx) const;
    const std::vector<FriendInfo>& friendsOf(int tab) const;
    void fillCell(engine::TableViewCell* cell, const Row& row, int idx);
    void placeHead(engine::TableViewCell* cell, const Row& row, int idx);

    IncomeFriendLayerDelegate* delegate = nullptr;
    std::vector<FriendInfo> friends;    // "好友"
    std::vector<FriendInfo> notActive;  // "待激活"
    std::vector<FriendGoldcoinEventInfo> events;
    engine::Size visibleSize;
    int currentTab = 1;
    float panelHeight = 0, panelWidth = 0, panelY = 0;
    engine::TableView* tableView = nullptr;
    engine::Size cellSize;
    std::map<int, int> headRequests;  // friend user id -> downloads started
};
