#include "engine/ui/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "NewInit.h"
#include "engine/render/FontCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/TextLayout.h"

namespace engine {

Label::Label() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

Label::~Label() {
    if (texture_) texture_->release();
}

Label* Label::create() {
    return ENGINE_NEW_INIT(Label);
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    auto* label = new (std::nothrow) Label();
    if (label && label->initWithTTF(text, fontFile, fontSize, dimensions, hAlign, vAlign)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool Label::init() {
    relayout();
    return true;
}

bool Label::initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                        const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    text_ = text;
    fontFile_ = fontFile;
    fontSize_ = fontSize > 0 ? fontSize : 1;
    dimensions_ = dimensions;
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    relayout();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setFontFile(const std::string& fontFile) {
    if (fontFile == fontFile_) return;
    fontFile_ = fontFile;
    relayout();
}

void Label::setFontSize(float size) {
    if (size <= 0 || size == fontSize_) return;
    fontSize_ = size;
    relayout();
}

void Label::setBold(bool bold) {
    if (bold == bold_) return;
    bold_ = bold;
    relayout();
}

void Label::setDimensions(float width, float height) {
    const Size d(std::max(0.0f, width), std::max(0.0f, height));
    if (d == dimensions_) return;
    dimensions_ = d;
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment a) {
    if (a == hAlign_) return;
    hAlign_ = a;
    rasterDirty_ = true;
}

void Label::setVerticalAlignment(TextVAlignment a) {
    if (a == vAlign_) return;
    vAlign_ = a;
    rasterDirty_ = true;
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    setHorizontalAlignment(h);
    setVerticalAlignment(v);
}

void Label::setLineSpacing(float spacing) {
    if (spacing == lineSpacing_) return;
    lineSpacing_ = spacing;
    relayout();
}

TTF_Font* Label::measureFont() const {
    return FontCache::getInstance()->getFont(fontFile_, static_cast<int>(std::lround(fontSize_)), bold_);
}

float Label::measureWidth(const std::string& text) const {
    TTF_Font* font = measureFont();
    if (!font || text.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
}

void Label::relayout() {
    rasterDirty_ = true;
    TTF_Font* font = measureFont();
    lineHeight_ = font ? static_cast<float>(TTF_FontHeight(font)) : fontSize_;
    ascent_ = font ? static_cast<float>(TTF_FontAscent(font)) : fontSize_;
    lines_.clear();
    lineTexts_.clear();
    if (!text_.empty()) {
        auto measure = [this](const std::string& s) { return measureWidth(s); };
        for (auto& l : TextLayout::wrap(text_, dimensions_.width, measure)) {
            lines_.push_back(Line{l.text, l.width});
            lineTexts_.push_back(l.text);
        }
    }
    float widest = 0;
    for (auto& l : lines_) widest = std::max(widest, l.width);
    const size_t n = lines_.size();
    blockHeight_ = n == 0 ? 0 : n * lineHeight_ + (n - 1) * lineSpacing_;
    blockWidth_ = dimensions_.width > 0 ? dimensions_.width : widest;
    const float height = dimensions_.height > 0 ? dimensions_.height : blockHeight_;
    setContentSize(Size(blockWidth_, height));
}

void Label::rasterise(float scale, const Color3B& color) {
    if (texture_) {
        texture_->release();
        texture_ = nullptr;
    }
    rasterScale_ = scale;
    rasterColor_ = color;
    rasterDirty_ = false;
    if (lines_.empty() || blockWidth_ <= 0 || blockHeight_ <= 0) return;
    TTF_Font* font =
        FontCache::getInstance()->getFont(fontFile_, static_cast<int>(std::lround(fontSize_ * scale)), bold_);
    if (!font) return;
    const int w = static_cast<int>(std::ceil(blockWidth_ * scale));
    const int h = static_cast<int>(std::ceil(blockHeight_ * scale));
    SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!block) return;
    SDL_FillRect(block, nullptr, (uint32_t(color.r) << 16) | (uint32_t(color.g) << 8) | color.b);
    // The colour is baked in: drawing then needs no per-pixel tint.
    const SDL_Color ink{color.r, color.g, color.b, 255};
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].text.empty()) continue;
        SDL_Surface* line = TTF_RenderUTF8_Blended(font, lines_[i].text.c_str(), ink);
        if (!line) continue;
        int x = 0;
        if (hAlign_ == TextHAlignment::CENTER)
            x = (w - line->w) / 2;
        else if (hAlign_ == TextHAlignment::RIGHT)
            x = w - line->w;
        SDL_Rect dst{x, static_cast<int>(std::lround(i * (lineHeight_ + lineSpacing_) * scale)), line->w,
                     line->h};
        SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(line, nullptr, block, &dst);
        SDL_FreeSurface(line);
    }
    texture_ = Texture::createWithSurface(block);
    if (texture_) texture_->retain();
}

void Label::draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity) {
    if (lines_.empty()) return;
    const float scale = renderer.getTextScale();
    const Color3B node = getColor();
    const Color3B c(static_cast<uint8_t>(textColor_.r * node.r / 255),
                    static_cast<uint8_t>(textColor_.g * node.g / 255),
                    static_cast<uint8_t>(textColor_.b * node.b / 255));
    if (rasterDirty_ || scale != rasterScale_ || c != rasterColor_) rasterise(scale, c);
    if (!texture_) return;
    const Size& size = getContentSize();
    float top = size.height;  // node-space y of the text block's top edge
    if (vAlign_ == TextVAlignment::CENTER)
        top = (size.height + blockHeight_) / 2;
    else if (vAlign_ == TextVAlignment::BOTTOM)
        top = blockHeight_;
    const float w = texture_->getPixelsWide() / scale;
    const float h = texture_->getPixelsHigh() / scale;
    const uint8_t alpha = static_cast<uint8_t>(textColor_.a * displayedOpacity / 255);
    renderer.drawTexture(texture_, Rect(0, 0, texture_->getPixelsWide(), texture_->getPixelsHigh()), world,
                         Rect(0, top - h, w, h), Color3B::WHITE, alpha);
}

}  // namespace engine
