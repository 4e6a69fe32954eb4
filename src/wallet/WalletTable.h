#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/base/Size.h"

namespace engine {
class Label;
class Node;
class TableView;
class TableViewCell;
class TableViewDataSource;
class TableViewDelegate;
}  // namespace engine

// The lists of the wallet and settings screens: a panel picture whose top
// edge stands at a fraction of the screen's height, a table over it exactly,
// a fixed number of rows in view, each row a divider and a few labels.
namespace WalletTable {

// One label of a row, its lower-left corner at (x·cw, y·ch).
struct CellLabel {
    int tag;
    float size;
    engine::Color3B colour;
    float x, y;
    bool bold = false;
};

// Adds the panel and, at z-order 1, the table over it (rows from the top,
// loaded at once); the row size goes to cellSize. Null without the panel.
engine::TableView* addPanelTable(engine::Node* screen, const char* panelImage, float topOfH, int rowsInView,
                                 engine::TableViewDataSource* source, engine::TableViewDelegate* delegate,
                                 engine::Size* cellSize);
// A new row with its divider along the bottom edge.
engine::TableViewCell* newCell(const engine::Size& cellSize, const char* lineImage);
engine::Label* addCellLabel(engine::Node* cell, const engine::Size& cellSize, const CellLabel& place,
                            const std::string& text);
// The text of the row's label with this tag, when it has one.
void setText(engine::Node* cell, int tag, const std::string& text);

}  // namespace WalletTable
