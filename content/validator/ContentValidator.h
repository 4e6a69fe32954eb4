#pragma once

#include <string>
#include <vector>

#include "modes/common/ChainGrid.h"

namespace content {

// One broken rule: where it is and which rule it breaks.
struct ValidationIssue {
    std::string table;
    std::string where;  // "level 3", "id 12", "category tinggeshiqu", ... or empty for the whole table
    std::string rule;
    std::string detail;

    // "table where: rule: detail"
    std::string message() const;
};

struct ValidationOptions {
    std::string resDir;    // when set, picture-level pictures are looked up under caiLevelImages/
    std::string mediaDir;  // when set, quiz pictures and songs are looked up here
};

// Checks a content database against the rules the game relies on to make every
// mode playable. It reads only; an empty result means the file is fit to ship.
class ContentValidator {
public:
    static constexpr int kGridRows = ChainGrid::kRows;
    static constexpr int kMaxHiddenCells = 24;
    static constexpr int kMaxIdioms = 12;
    static constexpr int kMinFillerChars = 300;
    static constexpr int kPoolSize = 15;
    static constexpr int kMaxAnswerPieces = 5;
    // How far a level's share of blank cells, or of idioms with two blanks, may
    // fall below the hardest level before it.
    static constexpr double kDifficultyTolerance = 0.05;

    static std::vector<ValidationIssue> validate(const std::string& dbPath,
                                                 const ValidationOptions& options = {});

    // The widest crossword, in cells, that the screen shows.
    static int maxGridColumns() { return ChainGrid::maxColumns(); }
};

}  // namespace content
