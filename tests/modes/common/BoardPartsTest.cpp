#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modes/common/BoardParts.h"

namespace {

// What the answer hint asks of a box, and nothing more.
struct Box {
    std::string shown, right;
    bool visible = true, enabled = true;
    // A candidate showing its character, or an answer box showing one with its right one.
    static Box candidate(const char* shown, bool visible = true) { return {shown, "", visible, true}; }
    static Box answer(const char* shown, const char* right, bool enabled = true) {
        return {shown, right, true, enabled};
    }
    bool isVisible() const { return visible; }
    bool isEnabled() const { return enabled; }
    std::string getWordText() const { return shown; }
    void setVisible(bool v) { visible = v; }
    void setWordText(const std::string& text, int, bool) { shown = text; }
};

struct Hint {
    std::vector<Box> candidates, boxes;
    std::vector<std::string> steps = {};

    void give(const std::string& right) {
        BoardParts::giveAnswer(
            right, int(candidates.size()), [this](int i) { return &candidates[i]; }, int(boxes.size()),
            [this](int i) { return &boxes[i]; }, [](const Box* b) { return b->right; },
            [this](Box* from) { steps.push_back(from ? "fill from candidate" : "fill from box"); },
            [this]() { steps.push_back("spend"); });
    }
};

TEST(BoardPartsTest, TheAnswerHintFillsFirstAndSpendsOnlyWhenItPlaced) {
    struct Case {
        const char* name;
        Hint hint;
        std::vector<std::string> steps;
    };
    using B = Box;
    std::vector<Case> cases = {
        {"a visible candidate is used before a wrong box",
         {{B::candidate("日"), B::candidate("心", false), B::candidate("心")}, {B::answer("心", "月")}},
         {"fill from candidate", "spend"}},
        {"else the character leaves the box it is wrong in",
         {{B::candidate("心", false)},
          {B::answer("心", "心"), B::answer("心", "意", false), B::answer("心", "月")}},
         {"fill from box", "spend"}},
        {"found nowhere: nothing is filled or spent",
         {{B::candidate("日")}, {B::answer("心", "心"), B::answer("", "月")}},
         {}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.hint.give("心");
        EXPECT_EQ(c.hint.steps, c.steps);
    }
    // What was taken: the third candidate is hidden, the third box emptied.
    EXPECT_FALSE(cases[0].hint.candidates[2].visible);
    EXPECT_TRUE(cases[0].hint.candidates[0].visible);
    EXPECT_EQ(cases[1].hint.boxes[2].shown, "");
    EXPECT_EQ(cases[1].hint.boxes[1].shown, "心");  // locked boxes keep theirs
}

TEST(BoardPartsTest, PuttingBackShowsTheFirstHiddenCandidateWithThatCharacter) {
    std::vector<Box> pool = {Box::candidate("心"), Box::candidate("意", false), Box::candidate("心", false),
                             Box::candidate("心", false)};
    BoardParts::putBack("心", int(pool.size()), [&](int i) { return &pool[i]; });
    EXPECT_TRUE(pool[2].visible);
    EXPECT_FALSE(pool[3].visible);
    EXPECT_FALSE(pool[1].visible);
}

}  // namespace
