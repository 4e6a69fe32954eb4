/*
 * Checks idiom content as it is read and logs what a puzzle could not show. Both checks rest on
 * splitting the text at "|" into exactly four non-empty pieces; the level check also maps every
 * piece to its grid cell to find clashes. Nothing is changed or removed, so the caller still gets
 * faulty content.
 */
#include "data/ContentCheck.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"

namespace {

// Keeps empty pieces: "a||b" gives "a", "" and "b", and an empty text gives one empty piece.
std::vector<std::string> splitKeepingEmpty(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return pieces;
}

bool splitsIntoFour(const std::string& split, std::vector<std::string>& pieces) {
    pieces = splitKeepingEmpty(split, '|');
    if (pieces.size() != 4) return false;
    for (auto& piece : pieces) {
        if (piece.empty()) return false;
    }
    return true;
}

struct CellUse {
    std::string character;
    // Points into the caller's list, which stays unchanged while the map exists.
    const ChengyuLevelItemInfo* item;
};

}  // namespace

int logUnplayableChengyuLevel(int level, const ChengyuLevelItemList& items) {
    int faults = 0;
    std::map<std::pair<int, int>, CellUse> cells;
    for (auto& item : items.list) {
        std::vector<std::string> pieces;
        if (!splitsIntoFour(item.name_split, pieces)) {
            engine::logWarn("成语接龙第%d关的成语无法拆成四个字:%s（%s）\n", level, item.name.c_str(),
                            item.name_split.c_str());
            ++faults;
            // An idiom that cannot be split claims no cells, so it causes no further clash
            // reports.
            continue;
        }
        for (int k = 0; k < 4; ++k) {
            std::pair<int, int> cell = item.isvertical == 1 ? std::make_pair(item.fromrow + k, item.fromcol)
                                                            : std::make_pair(item.fromrow, item.fromcol + k);
            // emplace keeps the first idiom's entry, and a later one may share the cell if its
            // character is the same. An idiom across from row 2, column 3 and one down from row 1,
            // column 5 meet at row 2, column 5.
            auto placed = cells.emplace(cell, CellUse{pieces[k], &item});
            const CellUse& other = placed.first->second;
            if (!placed.second && other.character != pieces[k]) {
                engine::logWarn("成语接龙第%d关第%d行第%d列有两个字:%s（%s）与%s（%s）\n", level, cell.first,
                                cell.second, other.character.c_str(), other.item->name.c_str(),
                                pieces[k].c_str(), item.name.c_str());
                ++faults;
            }
        }
    }
    return faults;
}

int logUnplayableCaiLevel(const ChengyucaiLevelInfo& info) {
    std::vector<std::string> pieces;
    // Id 0 means that no row was found, which is not a content fault.
    if (info.id == 0 || splitsIntoFour(info.resulttext_split, pieces)) return 0;
    engine::logWarn("看图猜成语第%d关的答案无法拆成四个字:%s（%s）\n", info.id, info.resulttext.c_str(),
                    info.resulttext_split.c_str());
    return 1;
}
