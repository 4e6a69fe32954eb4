#pragma once

// Where the idiom chain puts a level's characters, and the grid the screen
// has room for. The chain's level model, its board and the content
// validator all read this one rule, so shipped levels fit the board they
// are played on. No game headers here: the validator builds without them.
namespace ChainGrid {

constexpr int kCharacters = 4;     // every idiom of the chain
constexpr int kRows = 9;           // the grid band's height, in cells
constexpr int kCellGap = 2;        // points between neighbouring cells
constexpr float kBandTop = 0.85f;  // the band's top edge, as a part of H

// The validator's picture of the screen: the design width the grid is
// centred in and the cell image "jlplay_box_white.png" in points. The board
// itself reads the live sizes.
constexpr int kScreenPoints = 768;
constexpr int kCellPoints = 72;

// The widest crossword, in cells, that the screen shows.
constexpr int maxColumns() {
    return (kScreenPoints + kCellGap) / (kCellPoints + kCellGap);
}

// The cell of character j (0 to 3) of an idiom starting at (fromRow, fromCol):
// down the column when vertical, else along the row.
template <typename T>
constexpr void cellOf(T fromRow, T fromCol, bool vertical, int j, T& row, T& col) {
    row = vertical ? fromRow + j : fromRow;
    col = vertical ? fromCol : fromCol + j;
}

// Character j is left to fill when it is the idiom's source or invisible
// position (both counted from 1); the first idiom to place a shared cell
// decides whether it is given.
template <typename T>
constexpr bool isBlank(int j, T sourceIndex, T invisibleIndex) {
    return j + 1 == sourceIndex || j + 1 == invisibleIndex;
}

}  // namespace ChainGrid
