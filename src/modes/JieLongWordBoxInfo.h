#pragma once

#include <string>
#include <vector>

// One cell of the idiom-chain grid or one candidate of its pool.
struct JieLongWordBoxInfo {
    std::string wordText;
    int rowIndex = 0;  // from 1 at the top
    int colIndex = 0;  // from 1 at the left
    int boxType = 0;   // kToFill, kGiven or kCandidate

    static constexpr int kToFill = 0;
    static constexpr int kGiven = 1;
    static constexpr int kCandidate = 2;

    bool sameCell(const JieLongWordBoxInfo& o) const {
        return wordText == o.wordText && rowIndex == o.rowIndex && colIndex == o.colIndex;
    }
};

struct JieLongWordBoxList {
    std::vector<JieLongWordBoxInfo> list;
};
