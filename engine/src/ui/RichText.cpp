#include "engine/ui/RichText.h"

#include <algorithm>

#include "NewInit.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/Renderer.h"
#include "engine/touch/EventListenerTouchOneByOne.h"
#include "engine/touch/Touch.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextLayout.h"

namespace engine {

RichText::RichText() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

RichText::~RichText() = default;

RichText* RichText::create() {
    return ENGINE_NEW_INIT(RichText);
}

void RichText::pushText(const std::string& text, const Color3B& color, float fontSize,
                        const std::string& fontFile, uint8_t opacity) {
    // The full text is laid out again on each push, so the cost of adding a run grows with the
    // runs already there.
    runs_.push_back(Run{text, "", color, opacity, fontSize, fontFile});
    formatText();
}

void RichText::pushLink(const std::string& text, const std::string& url, const Color3B& color, float fontSize,
                        const std::string& fontFile, uint8_t opacity) {
    runs_.push_back(Run{text, url, color, opacity, fontSize, fontFile});
    formatText();
}

void RichText::clearRuns() {
    runs_.clear();
    formatText();
}

// Each axis stands alone: a positive width sets both the wrap limit and the node's width, while
// zero turns wrapping off and lets the widest line decide.
void RichText::setFixedSize(const Size& size) {
    fixedSize_ = size;
    formatText();
}

void RichText::setVerticalSpace(float space) {
    verticalSpace_ = space;
    formatText();
}

void RichText::setLineHeight(float height) {
    lineHeight_ = height;
    formatText();
}

void RichText::formatText() {
    removeAllChildren();
    links_.clear();
    struct Piece {
        size_t run;
        std::string text;
        float x;
        Label* label;
    };
    std::vector<std::vector<Piece>> lines(1);
    const float maxWidth = fixedSize_.width;
    std::vector<Label*> measurers;
    for (const Run& run : runs_) measurers.push_back(Label::createWithTTF("", run.fontFile, run.fontSize));
    auto firstCode = [](const std::string& t) {
        return t.empty() ? 0u : TextLayout::decode(TextLayout::splitCharacters(t).front());
    };
    auto lastCode = [](std::string t) {
        while (!t.empty() && t.back() == ' ') t.pop_back();
        return t.empty() ? 0u : TextLayout::decode(TextLayout::splitCharacters(t).back());
    };
    float x = 0;
    for (size_t r = 0; r < runs_.size(); ++r) {
        const Run& run = runs_[r];
        Label* measurer = measurers[r];
        if (!measurer) continue;
        std::string current;
        float startX = x;
        auto flush = [&]() {
            if (current.empty()) return;
            lines.back().push_back(Piece{r, current, startX, nullptr});
            current.clear();
        };
        std::string paragraph = run.text;
        size_t start = 0;
        while (true) {
            const size_t nl = paragraph.find('\n', start);
            const std::string part =
                paragraph.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            for (const std::string& token : TextLayout::splitUnbreakable(part)) {
                const bool space = token == " ";
                const float w = measurer->measureWidth(current + token) - measurer->measureWidth(current);
                // The piece's right edge as drawn decides, not the sum of measured widths.
                const float right = (current.empty() ? x : startX) + measurer->measureWrapWidth(current + token);
                if (maxWidth > 0 && right > maxWidth && x > 0 && !space) {
                    // Punctuation that may not begin (or end) a line takes the
                    // last piece of the line before down with it, also across runs.
                    std::vector<Piece> carried;
                    std::vector<Piece>& line = lines.back();
                    if (current.empty() && !line.empty() &&
                        (TextLayout::isClosingPunctuation(firstCode(token)) ||
                         TextLayout::isOpeningPunctuation(lastCode(line.back().text)))) {
                        Piece& before = line.back();
                        std::vector<std::string> units = TextLayout::splitUnbreakable(before.text);
                        if (units.size() > 1) {
                            carried.push_back(Piece{before.run, units.back(), 0, nullptr});
                            units.pop_back();
                            before.text.clear();
                            for (const std::string& u : units) before.text += u;
                            while (!before.text.empty() && before.text.back() == ' ') before.text.pop_back();
                        } else if (line.size() > 1) {
                            carried.push_back(Piece{before.run, before.text, 0, nullptr});
                            line.pop_back();
                        }
                    }
                    flush();
                    lines.emplace_back();
                    x = 0;
                    for (Piece& p : carried) {
                        x = measurers[p.run]->measureWidth(p.text);
                        lines.back().push_back(std::move(p));
                    }
                    startX = x;
                }
                if (space && x == 0 && lines.size() > 1) continue;
                if (current.empty()) startX = x;
                current += token;
                x += w;
            }
            if (nl == std::string::npos) break;
            flush();
            lines.emplace_back();
            x = 0;
            start = nl + 1;
        }
        flush();
    }
    if (lines.back().empty() && lines.size() > 1) lines.pop_back();
    lineCount_ = runs_.empty() ? 0 : static_cast<int>(lines.size());
    for (auto& line : lines) {
        for (Piece& p : line) {
            const Run& run = runs_[p.run];
            p.label = Label::createWithTTF(p.text, run.fontFile, run.fontSize);
            p.label->setTextColor(Color4B(run.color, run.opacity));
            p.label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        }
    }

    // Vertical placement: tops measured downwards from the text's top.
    struct Metrics {
        float height, ascent, top;
    };
    std::vector<Metrics> metrics;
    float top = 0, widest = 0;
    for (auto& line : lines) {
        float fontHeight = 0, ascent = 0, right = 0;
        for (auto& p : line) {
            fontHeight = std::max(fontHeight, p.label->getLineHeight());
            ascent = std::max(ascent, p.label->getAscent());
            right = std::max(right, p.x + p.label->getContentSize().width);
        }
        if (line.empty() && !runs_.empty()) fontHeight = runs_.back().fontSize;
        const float height = lineHeight_ > 0 ? lineHeight_ : fontHeight;
        metrics.push_back(Metrics{height, ascent + (height - fontHeight) / 2, top});
        top += height + verticalSpace_;
        widest = std::max(widest, right);
    }
    const float textHeight = lines.empty() ? 0 : top - verticalSpace_;
    const Size size = fixedSize_.width > 0 || fixedSize_.height > 0
                          ? Size(fixedSize_.width > 0 ? fixedSize_.width : widest,
                                 fixedSize_.height > 0 ? fixedSize_.height : textHeight)
                          : Size(widest, textHeight);
    setContentSize(size);
    for (size_t j = 0; j < lines.size(); ++j) {
        for (auto& p : lines[j]) {
            const float labelTop = metrics[j].top + metrics[j].ascent - p.label->getAscent();
            const float bottom = size.height - labelTop - p.label->getLineHeight();
            p.label->setPosition(p.x, bottom);
            addChild(p.label);
            const Run& run = runs_[p.run];
            if (!run.url.empty()) {
                links_.push_back(
                    LinkArea{Rect(p.x, bottom, p.label->getContentSize().width, p.label->getLineHeight()),
                             run.url, Color4B(run.color, run.opacity)});
            }
        }
    }
}

std::string RichText::getLinkAt(const Vec2& world) const {
    const Vec2 local = convertToNodeSpace(world);
    for (const LinkArea& l : links_)
        if (l.rect.containsPoint(local)) return l.url;
    return "";
}

void RichText::onEnter() {
    Node::onEnter();
    EventListenerTouchOneByOne* listener = touch_.attach(this);
    if (!listener) return;
    // Claims the touch only when it starts on a link, so other touches stay free for other
    // listeners.
    listener->onTouchBegan = [this](Touch* t, Event*) {
        pressedUrl_ = getLinkAt(t->getLocation());
        return !pressedUrl_.empty();
    };
    listener->onTouchEnded = [this](Touch* t, Event*) {
        const std::string url = getLinkAt(t->getLocation());
        // Opens only if the finger lifts on the url it pressed; another piece of the same wrapped
        // link counts too.
        if (!url.empty() && url == pressedUrl_) UrlOpener::openURL(url);
        pressedUrl_.clear();
    };
    listener->onTouchCancelled = [this](Touch*, Event*) { pressedUrl_.clear(); };
}

void RichText::onExit() {
    touch_.detach();
    Node::onExit();
}

void RichText::draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity) {
    // Links are underlined just below their text's baseline area.
    for (const LinkArea& l : links_) {
        Color4B c = l.color;
        // The product is computed as int, so it can't overflow 8 bits: 200 * 128 / 255 gives 100.
        c.a = static_cast<uint8_t>(c.a * displayedOpacity / 255);
        // One 24th of the line height, but at least 1: a height of 48 gives 2.
        const float thickness = std::max(1.0f, l.rect.size.height / 24);
        renderer.fillRect(
            world,
            Rect(l.rect.origin.x, l.rect.origin.y + l.rect.size.height * 0.12f, l.rect.size.width, thickness),
            c);
    }
}

}  // namespace engine
