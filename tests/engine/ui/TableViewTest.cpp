/*
 * Checks that a table view builds only the rows it shows, recycles their cells and reports taps.
 * The fixture's data source records which rows were asked for and whether each cell was new or
 * reused, and it also serves as the delegate that hears taps. The table is on a shown scene before
 * a test body starts, and the tests call reloadData after changing the row count. Positions follow
 * from rows of 100 points in a view whose top edge is at world y 500.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"
#include "support/EngineHarness.h"

using engine::Size;
using engine::TableView;
using engine::TableViewCell;
using engine::Vec2;

namespace {

// Rows of 100 points in a 300-point view.
struct Rows : engine::TableViewDataSource, engine::TableViewDelegate {
    int count = 20;
    // Each request for a cell raises either this or reused, so together they show whether the
    // table recycles.
    int built = 0;
    int reused = 0;
    // Kept in call order and possibly with repeats, so the tests compare it as a set.
    std::vector<int> asked;
    std::vector<int> touched;

    Size tableCellSizeForIndex(TableView*, int) override { return Size(400, 100); }
    int numberOfCellsInTableView(TableView*) override { return count; }
    TableViewCell* tableCellAtIndex(TableView* table, int idx) override {
        asked.push_back(idx);
        TableViewCell* cell = table->dequeueCell();
        if (cell) {
            ++reused;
            // A recycled cell still carries the text of its former row, so it must be overwritten.
            // The cast is unchecked and relies on the label being added with tag 100 below.
            static_cast<engine::Label*>(cell->getChildByTag(100))->setString("row " + std::to_string(idx));
        } else {
            ++built;
            cell = TableViewCell::create();
            auto* label = engine::Label::createWithTTF("row " + std::to_string(idx),
                                                       "fonts/SourceHanSansCN-Normal.ttf", 30);
            cell->addChild(label, 0, 100);
        }
        return cell;
    }
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }
};

class TableViewTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        table = TableView::create(&rows, Size(400, 300));
        table->setDelegate(&rows);
        table->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
        table->setPosition(100, 200);
        auto* scene = engine::Scene::create();
        scene->addChild(table);
        testsupport::show(scene);
    }

    // Gives an empty string for a row that has no cell at the moment.
    std::string textOf(int idx) {
        TableViewCell* c = table->cellAtIndex(idx);
        return c ? static_cast<engine::Label*>(c->getChildByTag(100))->getString() : "";
    }

    Rows rows;
    TableView* table = nullptr;
};

TEST_F(TableViewTest, FillsTopDownFromTheDataSource) {
    table->reloadData();
    EXPECT_EQ(table->getNumberOfCells(), 20);
    EXPECT_EQ(table->getContentSize().height, 2000);
    // The view is 300 high, so three rows of 100 fill it and the other 17 must not be requested.
    EXPECT_EQ(std::set<int>(rows.asked.begin(), rows.asked.end()), (std::set<int>{0, 1, 2}));
    // Row 0 sits at the top of the view.
    TableViewCell* first = table->cellAtIndex(0);
    ASSERT_NE(first, nullptr);
    // The point (0, 100) is the top left corner of a cell 100 high. It must meet the top of the
    // view, 200 + 300 = 500.
    const Vec2 top = first->convertToWorldSpace(Vec2(0, 100));
    EXPECT_EQ(top, Vec2(100, 500));
    EXPECT_EQ(textOf(0), "row 0");
}

TEST_F(TableViewTest, RowsScrolledOutAreReusedForRowsScrolledIn) {
    table->reloadData();
    rows.asked.clear();
    // The top is at 300 - 2000 = -1700, so this gives -700. Content from y 700 to 1000 is then
    // visible, which holds rows 10 to 12 counted from the top.
    table->setContentOffset(Vec2(0, table->getContentOffset().y + 1000));  // ten rows further
    EXPECT_EQ(rows.built, 3);                                              // nothing new was built
    // This works only if rows 0 to 2 hand back their cells before the new rows are requested.
    EXPECT_EQ(rows.reused, 3);
    EXPECT_EQ(std::set<int>(rows.asked.begin(), rows.asked.end()), (std::set<int>{10, 11, 12}));
    EXPECT_EQ(textOf(11), "row 11");
    EXPECT_EQ(table->cellAtIndex(0), nullptr);
    EXPECT_EQ(table->getCellsInUse().size(), 3u);
}

TEST_F(TableViewTest, ReloadAsksAgainAndShortListsShowFromTheTop) {
    table->reloadData();
    rows.count = 2;
    rows.asked.clear();
    table->reloadData();
    EXPECT_EQ(std::set<int>(rows.asked.begin(), rows.asked.end()), (std::set<int>{0, 1}));
    // Two rows are 200 high. At offset 0 the first would end at world y 400, so the table has to
    // lift them by 100.
    EXPECT_EQ(table->cellAtIndex(0)->convertToWorldSpace(Vec2(0, 100)), Vec2(100, 500));

    rows.count = 0;
    table->reloadData();
    EXPECT_TRUE(table->getCellsInUse().empty());
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 0));
}

// A table reached as a plain scroll view still has one delegate for both roles.
TEST_F(TableViewTest, DelegateSetThroughTheScrollViewBaseStillHearsTaps) {
    Rows other;
    engine::ScrollView* asScrollView = table;
    // Only the delegate changes. The fixture's rows stay the data source, so there is still a row
    // 0 to tap.
    asScrollView->setDelegate(&other);
    EXPECT_EQ(table->getDelegate(), &other);
    table->reloadData();
    testsupport::tap(300, 450);
    EXPECT_EQ(other.touched, (std::vector<int>{0}));
    EXPECT_TRUE(rows.touched.empty());

    // A plain scroll delegate replaces the table delegate: no taps go to the old one.
    struct ScrollOnly : engine::ScrollViewDelegate {
        int scrolled = 0;
        void scrollViewDidScroll(engine::ScrollView*) override { ++scrolled; }
    } scrollOnly;
    asScrollView->setDelegate(&scrollOnly);
    EXPECT_EQ(table->getDelegate(), nullptr);
    testsupport::tap(300, 450);
    EXPECT_EQ(other.touched.size(), 1u);
    // Within the range of -1700 to 0, so nothing is clamped and exactly one callback is expected.
    table->setContentOffset(Vec2(0, -1500));
    EXPECT_EQ(scrollOnly.scrolled, 1);
}

TEST_F(TableViewTest, TapOnACellTellsTheDelegate) {
    table->reloadData();
    testsupport::tap(300, 450);  // row 0 spans world y 400..500
    testsupport::tap(300, 250);  // row 2
    EXPECT_EQ(rows.touched, (std::vector<int>{0, 2}));

    // A drag is not a tap.
    testsupport::touchDown(300, 250);
    // The finger moves 50 points before it is lifted, so the press on row 2 counts as scrolling.
    testsupport::touchMove(300, 300);
    testsupport::touchUp(300, 300);
    EXPECT_EQ(rows.touched.size(), 2u);
}

}  // namespace
