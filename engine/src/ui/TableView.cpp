/*
 * Shows a long list of rows with cells only for those in view. reloadData asks the data source for
 * row sizes and stores heights and running offsets; onScrolled then recycles cells that left the
 * view and places those that came in. A cell is in used_ or free_, and the list holding it owns
 * one reference. laying_ is set while rows are being changed, so a scroll caused by the data
 * source doesn't start a second pass.
 */
#include "engine/ui/TableView.h"

#include <algorithm>

#include "engine/touch/Touch.h"
#include "engine/ui/TableViewCell.h"

namespace engine {

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize) {
    auto* table = new (std::nothrow) TableView();
    if (table && table->initWithViewSize(viewSize)) {
        // Only stored here: no rows exist until reloadData is called.
        table->dataSource_ = dataSource;
        table->autorelease();
        return table;
    }
    delete table;
    return nullptr;
}

TableView::~TableView() {
    for (auto* c : used_) c->release();
    for (auto* c : free_) c->release();
}

bool TableView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!ScrollView::initWithViewSize(viewSize, container)) return false;
    setDirection(Direction::VERTICAL);
    return true;
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    tableDelegate_ = delegate;
    ScrollView::setDelegate(delegate);
}

void TableView::setDelegate(ScrollViewDelegate* delegate) {
    // Gives null for a delegate that only handles scrolling, and the call passes that null to
    // ScrollView as well. The next line must therefore come second, to set the scroll delegate
    // again.
    setDelegate(dynamic_cast<TableViewDelegate*>(delegate));
    ScrollView::setDelegate(delegate);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (order == fillOrder_) return;
    fillOrder_ = order;
    // Before the first load there is nothing to move.
    if (!heights_.empty()) reloadData();
}

// tops_ holds the sum of the heights before a row. For heights 30, 50 and 20, row 1 has its bottom
// at 30 when filling upwards, and at 100 - 30 - 50 = 20 when filling from the top.
float TableView::rowBottom(int idx) const {
    if (fillOrder_ == VerticalFillOrder::TOP_DOWN) return total_ - tops_[idx] - heights_[idx];
    return tops_[idx];
}

// Doesn't touch used_: the caller must take the cell out of it, or two lists would claim one
// reference.
void TableView::recycle(TableViewCell* cell) {
    cell->removeFromParentAndCleanup(false);
    cell->reset();
    free_.push_back(cell);  // keeps the reference used_ held
}

void TableView::reloadData() {
    laying_ = true;
    for (auto* c : used_) recycle(c);
    used_.clear();
    heights_.clear();
    tops_.clear();
    total_ = 0;
    const int n = dataSource_ ? std::max(0, dataSource_->numberOfCellsInTableView(this)) : 0;
    float width = getViewSize().width;
    for (int i = 0; i < n; ++i) {
        const Size s = dataSource_->tableCellSizeForIndex(this, i);
        tops_.push_back(total_);
        // A negative height counts as zero, so the offsets never decrease.
        heights_.push_back(std::max(0.0f, s.height));
        total_ += std::max(0.0f, s.height);
        width = std::max(width, s.width);
    }
    setContentSize(Size(width, total_));
    laying_ = false;
    // First rows in view: top-down lists start at their top.
    setContentOffset(fillOrder_ == VerticalFillOrder::TOP_DOWN ? minContainerOffset() : Vec2::ZERO);
    onScrolled();
}

// Gives null when no cell is waiting, and the data source then has to supply another. The oldest
// recycled cell goes first.
TableViewCell* TableView::dequeueCell() {
    if (free_.empty()) return nullptr;
    TableViewCell* cell = free_.front();
    free_.pop_front();
    cell->autorelease();  // our reference goes to the pool; the caller's parent takes over
    return cell;
}

TableViewCell* TableView::cellAtIndex(int idx) const {
    for (auto* c : used_)
        if (c->getIdx() == idx) return c;
    return nullptr;
}

void TableView::placeCell(int idx) {
    if (!dataSource_) return;
    TableViewCell* cell = dataSource_->tableCellAtIndex(this, idx);
    if (!cell) return;
    // Taken before the releases below, so the cell can't be destroyed between them. Afterwards
    // used_ owns exactly this reference, wherever the cell came from.
    cell->retain();
    // A data source may hand back a cell that is still in use elsewhere.
    auto freeIt = std::find(free_.begin(), free_.end(), cell);
    if (freeIt != free_.end()) {
        free_.erase(freeIt);
        cell->release();
    }
    auto usedIt = std::find(used_.begin(), used_.end(), cell);
    if (usedIt != used_.end()) {
        used_.erase(usedIt);
        cell->release();
    }
    cell->setIdx(idx);
    cell->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    cell->setPosition(0, rowBottom(idx));
    if (cell->getParent() != getContainer()) {
        if (cell->getParent()) cell->removeFromParentAndCleanup(false);
        getContainer()->addChild(cell);
    }
    used_.push_back(cell);
}

void TableView::updateCellAtIndex(int idx) {
    if (idx < 0 || idx >= getNumberOfCells()) return;
    if (TableViewCell* old = cellAtIndex(idx)) {
        used_.erase(std::find(used_.begin(), used_.end(), old));
        // Recycled before placeCell so that the data source can dequeue this cell again.
        recycle(old);
    }
    placeCell(idx);
}

void TableView::onScrolled() {
    if (laying_ || !getContainer()) return;
    laying_ = true;
    // The container's y range that the view shows.
    const float offsetY = getContentOffset().y;
    // Offset -300 and view height 200 show y from 300 to 500. A row that only touches an edge, say
    // 280 to 300, is not in view.
    const float lo = -offsetY, hi = -offsetY + getViewSize().height;
    auto inView = [&](int i) {
        const float bottom = rowBottom(i), top = bottom + heights_[i];
        return top > lo && bottom < hi;
    };
    // Recycling comes before placing, so cells freed here can serve the rows that come in. After
    // an erase, k already points at the next cell.
    for (size_t k = 0; k < used_.size();) {
        TableViewCell* c = used_[k];
        const int i = c->getIdx();
        if (i < 0 || i >= getNumberOfCells() || !inView(i)) {
            used_.erase(used_.begin() + static_cast<long>(k));
            recycle(c);
        } else {
            ++k;
        }
    }
    for (int i = 0; i < getNumberOfCells(); ++i)
        if (inView(i) && !cellAtIndex(i)) placeCell(i);
    laying_ = false;
}

void TableView::onTapped(Touch* touch) {
    if (!tableDelegate_) return;
    const Vec2 local = getContainer()->convertToNodeSpace(touch->getLocation());
    for (auto* c : used_) {
        // Uses the row's height and the full content width, so a tap beside a narrow cell's
        // contents still hits its row.
        const Rect r(c->getPositionX(), c->getPositionY(), getContentSize().width, heights_[c->getIdx()]);
        if (r.containsPoint(local)) {
            tableDelegate_->tableCellTouched(this, c);
            // Leaves at once: the delegate may reload the table, which changes the list this loop
            // walks.
            return;
        }
    }
}

}  // namespace engine
