#pragma once

#include <deque>
#include <vector>

#include "engine/ui/ScrollView.h"
#include "engine/ui/TableViewDataSource.h"
#include "engine/ui/TableViewDelegate.h"

namespace engine {

class TableViewCell;

// A vertical list of rows from a data source. Only the rows in view exist
// as cells; rows that scroll out go to a reuse queue that the data source
// takes them back from with dequeueCell().
class TableView : public ScrollView {
public:
    enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };

    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize);
    ~TableView() override;
    bool initWithViewSize(const Size& viewSize, Node* container = nullptr) override;

    void setDataSource(TableViewDataSource* source) { dataSource_ = source; }
    TableViewDataSource* getDataSource() const { return dataSource_; }
    // Also the scroll delegate.
    void setDelegate(TableViewDelegate* delegate);
    // Through the scroll view: a table delegate takes both roles; any other
    // delegate only hears scrolling and the table has no table delegate.
    void setDelegate(ScrollViewDelegate* delegate) override;
    TableViewDelegate* getDelegate() const { return tableDelegate_; }
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }

    // Asks the data source again for everything and scrolls to the first row.
    void reloadData();
    // A cell from the reuse queue, or null.
    TableViewCell* dequeueCell();
    // The cell showing the row, or null when it is not in view.
    TableViewCell* cellAtIndex(int idx) const;
    void updateCellAtIndex(int idx);
    int getNumberOfCells() const { return static_cast<int>(heights_.size()); }
    const std::vector<TableViewCell*>& getCellsInUse() const { return used_; }

protected:
    TableView() = default;
    void onScrolled() override;
    void onTapped(Touch* touch) override;

private:
    float rowBottom(int idx) const;
    void recycle(TableViewCell* cell);
    void placeCell(int idx);

    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* tableDelegate_ = nullptr;
    VerticalFillOrder fillOrder_ = VerticalFillOrder::TOP_DOWN;
    std::vector<float> heights_;
    std::vector<float> tops_;  // distance of each row's top from the content's top
    float total_ = 0;
    std::vector<TableViewCell*> used_;  // retained
    std::deque<TableViewCell*> free_;   // retained
    bool laying_ = false;
};

}  // namespace engine
