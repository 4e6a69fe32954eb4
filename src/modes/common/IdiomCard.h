#pragma once

#include <string>
#include <vector>

#include "data/ContentRecords.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace engine {
class Label;
class Node;
class ScrollView;
class ScrollViewDelegate;
}  // namespace engine

// The idiom card of the pass screens: the idiom's characters as a row of
// tiles over a scrollable explanation.
class IdiomCard {
public:
    // Pinyin, explanation, source and example of a dictionary entry, each
    // under its heading; empty for an entry that was not found.
    static std::string dictionaryText(const ChengyuBaseInfo& entry);
    // The level's own description when it has one, else the dictionary's text for the name.
    static std::string explanationFor(const std::string& name, const std::string& description);

    // One tile per character, 1.2 tile widths apart, the first at centreX - 1.7 tile widths.
    static void addTiles(engine::Node* parent, const std::vector<std::string>& characters, float centreX,
                         float y, int z);

    // A vertical, non-bouncing view of viewSize with its lower-left corner at
    // origin, holding the text left-aligned in 30 pt, fitted to the view.
    static engine::ScrollView* addTextView(engine::Node* parent, const engine::Size& viewSize,
                                           const engine::Vec2& origin, const std::string& text,
                                           engine::ScrollViewDelegate* delegate, int z);
    // A tall text starts at its top; a short one sits a little above the middle.
    static void fitContent(engine::ScrollView* view, engine::Label* label);

    static constexpr int kTileTagBase = 60;
    static constexpr int kTextTag = 1;
};
