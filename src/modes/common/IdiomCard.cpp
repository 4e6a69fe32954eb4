/*
 * Draws the parts of an idiom card: a row of character tiles and a scrolling text with the idiom's
 * meaning. explanationFor chooses the text, turning to the database and dictionaryText only when
 * no description is given. addTextView then lays the text out and hands it to fitContent, which
 * sizes and places it by its measured height.
 */
#include "modes/common/IdiomCard.h"

#include "data/PubDBDataAccess.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "ui/common/GameFont.h"

namespace {

constexpr float kTileFontSize = 36;
const engine::Color4B kTileColour(91, 55, 21, 255);
constexpr float kTextFontSize = 30;
const engine::Color4B kTextColour(154, 94, 0, 255);
constexpr float kLineSpacing = 5;

}  // namespace

std::string IdiomCard::dictionaryText(const ChengyuBaseInfo& entry) {
    // An id of 0 or less is taken as no entry found; the empty text spares the card a list of
    // headings with nothing after them.
    if (entry.id <= 0) return "";
    // The example's heading ends in an ASCII colon, as the game always wrote it.
    return "\n【拼音】：" + entry.pinyin + "\n\n【解释】：" + entry.explanation + "\n\n【出处】：" +
           entry.derivation + "\n\n【示例】:" + entry.example;
}

std::string IdiomCard::explanationFor(const std::string& name, const std::string& description) {
    if (!description.empty()) return description;
    if (name.empty()) return "";
    return dictionaryText(PubDBDataAccess::getInstance()->getChengyuBaseInfo(name));
}

// Each string goes whole onto one tile, so the caller has to split the idiom into characters
// beforehand. A missing tile picture ends the row, while a missing label only leaves its tile
// blank.
void IdiomCard::addTiles(engine::Node* parent, const std::vector<std::string>& characters, float centreX,
                         float y, int z) {
    for (size_t i = 0; i < characters.size(); ++i) {
        auto* tile = engine::Sprite::create("public_word_bg.png");
        if (!tile) return;
        const engine::Size t = tile->getContentSize();
        // Tiles stand 1.2 widths apart, and the first one's place does not depend on how many
        // follow. With centreX 320 and tiles 100 wide, four stand at 150, 270, 390 and 510.
        tile->setPosition(centreX - 1.7f * t.width + 1.2f * t.width * static_cast<float>(i), y);
        parent->addChild(tile, z, kTileTagBase + static_cast<int>(i));
        auto* character =
            engine::Label::createWithTTF(characters[i], GAME_FONT_FILE, kTileFontSize, engine::Size::ZERO,
                                         engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
        if (!character) continue;
        character->setBold(true);
        character->setTextColor(kTileColour);
        character->setPosition(t.width * 0.5f, t.height * 0.5f);
        tile->addChild(character);
    }
}

// Returns null only when the view itself cannot be created; without a label the caller still gets
// an empty view, already added to the parent.
engine::ScrollView* IdiomCard::addTextView(engine::Node* parent, const engine::Size& viewSize,
                                           const engine::Vec2& origin, const std::string& text,
                                           engine::ScrollViewDelegate* delegate, int z) {
    auto* view = engine::ScrollView::create(viewSize);
    if (!view) return nullptr;
    view->setDirection(engine::ScrollView::Direction::VERTICAL);
    view->setBounceable(false);
    view->setTouchEnabled(true);
    view->setDelegate(delegate);
    view->setContentSize(viewSize);
    view->setPosition(origin);
    parent->addChild(view, z);

    // The width is fixed and the height left at 0, so the text wraps and the label grows downwards
    // as far as it needs.
    auto* label =
        engine::Label::createWithTTF(text, GAME_FONT_FILE, kTextFontSize, engine::Size(viewSize.width, 0),
                                     engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    if (!label) return view;
    label->setLineSpacing(kLineSpacing);
    label->setTextColor(kTextColour);
    view->addChild(label, 1, kTextTag);
    // Comes after the line spacing is set, because the spacing changes the height that is
    // measured.
    fitContent(view, label);
    return view;
}

void IdiomCard::fitContent(engine::ScrollView* view, engine::Label* label) {
    const engine::Size viewSize = view->getViewSize();
    const float vw = viewSize.width, vh = viewSize.height;
    const float h = label->getContentSize().height;
    // Text taller than the view makes the content as tall as the label, which then fills it
    // exactly from 0 to h.
    if (h > vh) {
        label->setPosition(vw / 2, h / 2);
        view->setContentSize(engine::Size(vw, h));
        view->setContentOffset(engine::Vec2(0, -h), false);
    } else {
        view->setContentSize(engine::Size(vw, vh));
        // Text under half the view's height sits above the middle, longer text in the middle. In a
        // view 400 high, a label of 100 is centred at 50 + 1.5 * 150 = 275, and one of 300 at 150
        // + 50 = 200.
        const float f = h / vh < 0.5f ? 1.5f : 1.0f;
        label->setPosition(vw / 2, h / 2 + f * (vh - h) / 2);
        view->setContentOffset(engine::Vec2(0, -vh), false);
    }
}
