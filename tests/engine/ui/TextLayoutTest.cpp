// Line breaking by the Chinese rule: closing punctuation never begins a line
// and opening punctuation never ends one; the character before is carried down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/TextLayout.h"

using engine::TextLayout;

namespace {

// Every character one unit wide, so the cases read as counts.
float characters(const std::string& s) {
    return static_cast<float>(TextLayout::splitCharacters(s).size());
}

std::vector<std::string> wrap(const std::string& text, float width) {
    std::vector<std::string> out;
    for (const auto& line : TextLayout::wrap(text, width, characters)) out.push_back(line.text);
    return out;
}

using Lines = std::vector<std::string>;

TEST(TextLayout, PunctuationStaysWithItsNeighbour) {
    struct Case {
        const char* text;
        float width;
        Lines lines;
    };
    const Case cases[] = {
        {"一二三，四五", 3, {"一二", "三，四", "五"}},   // "，" takes "三" down
        {"一二三。四", 3, {"一二", "三。四"}},
        {"一二三、四", 3, {"一二", "三、四"}},
        {"一二三；四", 3, {"一二", "三；四"}},
        {"一二：三", 2, {"一", "二：", "三"}},
        {"一二三？！四", 4, {"一二", "三？！四"}},    // a run of closing marks goes as one
        {"一二三。」四", 3, {"一二", "三。」", "四"}},
        {"一二三）》】四", 5, {"一二", "三）》】四"}},
        {"一二三……", 3, {"一二", "三……"}},
        {"一二三,四", 3, {"一二", "三,四"}},         // ASCII forms
        {"一二三:四", 3, {"一二", "三:四"}},
        {"一二三)四", 3, {"一二", "三)四"}},
        {"一二（三四", 3, {"一二", "（三四"}},        // "（" goes down with what follows
        {"一二《三》四", 3, {"一二", "《三》", "四"}},
        {"一二「『三", 4, {"一二", "「『三"}},
        {"一二(三", 3, {"一二", "(三"}},
        {"一二三四", 3, {"一二三", "四"}},           // no punctuation: as before
        {"，一二三", 2, {"，一", "二三"}},            // nothing before it to carry
        {"一，", 1, {"一", "，"}},                    // no room for both: broken where it must
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(wrap(c.text, c.width), c.lines);
    }
}

}  // namespace
