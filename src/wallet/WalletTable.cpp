/*
 * Lays a table over a panel picture and hands back the row size, which newCell and addCellLabel
 * then take to place a row's divider and labels. setText finds a label again by the tag
 * addCellLabel gave it, so a row can be refilled without being rebuilt.
 */
#include "wallet/WalletTable.h"

#include "engine/base/Director.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"
#include "wallet/WalletUi.h"

namespace WalletTable {

engine::TableView* addPanelTable(engine::Node* screen, const char* panelImage, float topOfH, int rowsInView,
                                 engine::TableViewDataSource* source, engine::TableViewDelegate* delegate,
                                 engine::Size* cellSize) {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    auto* panel = engine::Sprite::create(panelImage);
    if (!panel) return nullptr;
    const engine::Size p = panel->getContentSize();
    // With H = 1000, topOfH = 0.8 and a panel 400 high, the centre is at 800 - 200 = 600.
    panel->setPosition(visible.width / 2, topOfH * visible.height - 0.5f * p.height);
    screen->addChild(panel, 0);
    *cellSize = engine::Size(p.width, p.height / static_cast<float>(rowsInView));
    // cellSize is filled before the table exists, so a source that answers with it has the row
    // size ready when reloadData asks.
    auto* table = engine::TableView::create(source, p);
    if (!table) return nullptr;
    table->setDelegate(delegate);
    table->setDirection(engine::ScrollView::Direction::VERTICAL);
    table->setVerticalFillOrder(engine::TableView::VerticalFillOrder::TOP_DOWN);
    // The table is placed by its lower-left corner, the panel by its centre, hence the half sizes:
    // 600 - 200 = 400.
    table->setPosition((visible.width - p.width) / 2, panel->getPositionY() - 0.5f * p.height);
    screen->addChild(table, 1);
    table->reloadData();
    return table;
}

engine::TableViewCell* newCell(const engine::Size& cellSize, const char* lineImage) {
    engine::TableViewCell* cell = engine::TableViewCell::create();
    cell->setContentSize(cellSize);
    if (auto* line = engine::Sprite::create(lineImage)) {
        line->setPosition(cellSize.width / 2, line->getContentSize().height / 2);
        cell->addChild(line, 0);
    }
    return cell;
}

engine::Label* addCellLabel(engine::Node* cell, const engine::Size& cellSize, const CellLabel& place,
                            const std::string& text) {
    auto* label = WalletUi::label(text, WalletUi::TextStyle{place.size, place.colour, place.bold});
    if (!label) return nullptr;
    label->setAnchorPoint(engine::Vec2(0, 0));
    label->setPosition(place.x * cellSize.width, place.y * cellSize.height);
    cell->addChild(label, 0, place.tag);
    return label;
}

// A missing tag or a child of another type makes the cast null, and the row stays as it is.
void setText(engine::Node* cell, int tag, const std::string& text) {
    if (auto* label = dynamic_cast<engine::Label*>(cell->getChildByTag(tag))) label->setString(text);
}

}  // namespace WalletTable
