#include "engine/ui/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "NewInit.h"
#include "engine/base/Director.h"
#include "engine/render/FontCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/TextLayout.h"

namespace engine {
namespace {

// Lines are mostly empty space above and below the glyphs; only the ink is
// kept. Takes the surface and returns the cropped one (null when there is
// no ink); `kept` is the part kept, in the old surface's pixels.
SDL_Surface* cropToInk(SDL_Surface* surface, SDL_Rect& kept) {
    int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                            static_cast<size_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if ((row[x] >> 24) == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    kept = SDL_Rect{x0, y0, x1 + 1 - x0, y1 + 1 - y0};
    if (kept.w == surface->w && kept.h == surface->h) return surface;
    SDL_Surface* cropped = SDL_CreateRGBSurfaceWithFormat(0, kept.w, kept.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (cropped) {
        SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(surface, &kept, cropped, nullptr);
    }
    SDL_FreeSurface(surface);
    return cropped;
}

// The output's pixels per point as the screen is set up now: what the
// screen's renderer will draw labels at.
float screenTextScale() {
    const Vec2 s = Director::getInstance()->getDesignToFrameScale();
    const float scale = std::max(s.x, s.y);
    return scale > 0 && std::isfinite(scale) ? scale : 1.0f;
}

}  // namespace

Label::Label() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

Label::~Label() {
    if (texture_) texture_->release();
    dropLineRasters();
}

void Label::dropLineRasters() {
    for (LineRaster& l : lineRasters_)
        if (l.ink) SDL_FreeSurface(l.ink);
    lineRasters_.clear();
    linesMade_ = 0;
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
    // A size of zero or less becomes 1 here, whereas setFontSize ignores such a value and keeps
    // the old one.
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
    // Zero in either direction means no fixed size: relayout then uses the widest line or the
    // block's height.
    const Size d(std::max(0.0f, width), std::max(0.0f, height));
    if (d == dimensions_) return;
    dimensions_ = d;
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment a) {
    if (a == hAlign_) return;
    hAlign_ = a;
    // Line breaks and block size do not depend on alignment, so no relayout is needed. Line
    // rasters already made stay valid, because layoutGeneration_ does not change.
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

// Measuring leaves out the renderer's text scale, so wrapping and content size do not change with
// the output resolution.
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

float Label::measureWrapWidth(const std::string& text) const {
    const float width = measureWidth(text);
    const int pixels = static_cast<int>(std::lround(fontSize_ * layoutScale_));
    if (text.empty() || pixels == static_cast<int>(std::lround(fontSize_))) return width;
    TTF_Font* font = FontCache::getInstance()->getFont(fontFile_, pixels, bold_);
    int w = 0, h = 0;
    if (!font || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return width;
    return std::max(width, static_cast<float>(w) / layoutScale_);
}

void Label::relayout() {
    rasterDirty_ = true;
    ++layoutGeneration_;
    TTF_Font* font = measureFont();
    lineHeight_ = font ? static_cast<float>(TTF_FontHeight(font)) : fontSize_;
    ascent_ = font ? static_cast<float>(TTF_FontAscent(font)) : fontSize_;
    lines_.clear();
    lineTexts_.clear();
    layoutScale_ = screenTextScale();
    if (!text_.empty()) {
        // Wrapped lines must fit as drawn: hinted at the screen's pixel size a
        // line can come out a few percent wider than it measures in points.
        auto measure = [this](const std::string& s) {
            return dimensions_.width > 0 ? measureWrapWidth(s) : measureWidth(s);
        };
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

bool Label::rasterise(float scale, const Color3B& color, const std::function<bool()>& moreTime) {
    // The picture is made for this scale and colour, whatever is drawn of it.
    const auto settle = [&] {
        if (texture_) texture_->release();
        texture_ = nullptr;
        rasterScale_ = scale;
        rasterColor_ = color;
        rasterDirty_ = false;
        rasterLeft_ = rasterTop_ = 0;
    };
    if (lines_.empty() || blockWidth_ <= 0 || blockHeight_ <= 0) {
        settle();
        dropLineRasters();
        return true;
    }
    if (lineRasters_.size() != lines_.size() || linesGeneration_ != layoutGeneration_ ||
        linesScale_ != scale || linesColor_ != color) {
        dropLineRasters();
        lineRasters_.assign(lines_.size(), LineRaster{});
        linesGeneration_ = layoutGeneration_;
        linesScale_ = scale;
        linesColor_ = color;
    }
    const int pixelSize = static_cast<int>(std::lround(fontSize_ * scale));
    const float blockW = blockWidth_ * scale;
    // Drawn at another density than the one the lines were wrapped for, a
    // line may not fit its width: it is drawn a pixel size smaller instead.
    const int widest = dimensions_.width > 0 ? static_cast<int>(std::floor(blockW + 0.001f)) : 0;
    const SDL_Color ink{color.r, color.g, color.b, 255};
    for (const size_t first = linesMade_; linesMade_ < lines_.size(); ++linesMade_) {
        if (linesMade_ > first && !moreTime()) return false;
        const std::string& text = lines_[linesMade_].text;
        if (text.empty()) continue;
        // Asked for anew for each line: the font keeps its size only until
        // the next getFont, and other labels may draw between two calls.
        int size = pixelSize;
        TTF_Font* font = FontCache::getInstance()->getFont(fontFile_, size, bold_);
        int w = 0, h = 0;
        while (font && widest > 0 && size > 1 && size * 5 > pixelSize * 4 &&
               TTF_SizeUTF8(font, text.c_str(), &w, &h) == 0 && w > widest)
            font = FontCache::getInstance()->getFont(fontFile_, --size, bold_);
        if (!font) continue;
        SDL_Surface* line = TTF_RenderUTF8_Blended(font, text.c_str(), ink);
        if (!line) continue;
        // Only the ink is kept of each line, so a long text costs about its
        // picture while it is being made, not a full raster per line.
        LineRaster& made = lineRasters_[linesMade_];
        made.width = line->w;
        SDL_Rect kept{0, 0, 0, 0};
        made.ink = cropToInk(line, kept);
        made.inkX = kept.x;
        made.inkY = kept.y;
    }

    settle();
    // The text is measured in points, but lines drawn at the output's pixel
    // size with hinting can come out wider and taller. The raster holds the
    // ink as drawn, placed by the block's alignment.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    std::vector<SDL_Rect> at(lines_.size());
    for (size_t i = 0; i < lines_.size(); ++i) {
        const LineRaster& line = lineRasters_[i];
        if (!line.ink) continue;
        int x = 0;
        if (hAlign_ == TextHAlignment::CENTER)
            x = static_cast<int>(std::lround((blockW - line.width) / 2));
        else if (hAlign_ == TextHAlignment::RIGHT)
            x = static_cast<int>(std::lround(blockW - line.width));
        const int y = static_cast<int>(std::lround(i * (lineHeight_ + lineSpacing_) * scale));
        at[i] = SDL_Rect{x + line.inkX, y + line.inkY, line.ink->w, line.ink->h};
        left = std::min(left, at[i].x);
        top = std::min(top, at[i].y);
        right = std::max(right, at[i].x + at[i].w);
        bottom = std::max(bottom, at[i].y + at[i].h);
    }
    if (right < left) {
        dropLineRasters();
        return true;
    }
    // One clear pixel round the ink, so that no ink is at the raster's edge.
    left -= 1;
    top -= 1;
    right += 1;
    bottom += 1;
    SDL_Surface* block =
        SDL_CreateRGBSurfaceWithFormat(0, right - left, bottom - top, 32, SDL_PIXELFORMAT_ARGB8888);
    if (block) {
        SDL_FillRect(block, nullptr, (uint32_t(color.r) << 16) | (uint32_t(color.g) << 8) | color.b);
        // The colour is baked in: drawing then needs no per-pixel tint.
        for (size_t i = 0; i < lines_.size(); ++i) {
            LineRaster& line = lineRasters_[i];
            if (!line.ink) continue;
            SDL_Rect dst{at[i].x - left, at[i].y - top, at[i].w, at[i].h};
            SDL_SetSurfaceBlendMode(line.ink, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(line.ink, nullptr, block, &dst);
            SDL_FreeSurface(line.ink);
            line.ink = nullptr;
        }
        rasterLeft_ = left;
        rasterTop_ = top;
        texture_ = Texture::createWithSurface(block);
        if (texture_) texture_->retain();
    }
    dropLineRasters();
    return true;
}

void Label::draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity) {
    if (lines_.empty()) return;
    const float scale = renderer.getTextScale();
    const Color3B node = getColor();
    const Color3B c(static_cast<uint8_t>(textColor_.r * node.r / 255),
                    static_cast<uint8_t>(textColor_.g * node.g / 255),
                    static_cast<uint8_t>(textColor_.b * node.b / 255));
    if (rasterDirty_ || scale != rasterScale_ || c != rasterColor_) {
        FrameBudget& budget = renderer.getFrameBudget();
        if (!budget.begin()) return;
        const bool made = rasterise(scale, c, [&budget] { return budget.hasTime(); });
        budget.end();
        if (!made) {
            // A long text is made over several frames; this one is not shown.
            budget.leaveFrameUnready();
            return;
        }
    }
    if (!texture_) return;
    const Rect box = drawnRectAt(scale);
    const uint8_t alpha = static_cast<uint8_t>(textColor_.a * displayedOpacity / 255);
    renderer.drawTexture(texture_, Rect(0, 0, texture_->getPixelsWide(), texture_->getPixelsHigh()), world,
                         box, Color3B::WHITE, alpha);
}

Rect Label::drawnRectAt(float scale) const {
    if (!texture_ || scale <= 0) return Rect();
    const Size& size = getContentSize();
    float top = size.height;  // node-space y of the text block's top edge
    if (vAlign_ == TextVAlignment::CENTER)
        top = (size.height + blockHeight_) / 2;
    else if (vAlign_ == TextVAlignment::BOTTOM)
        top = blockHeight_;
    const float w = texture_->getPixelsWide() / scale;
    const float h = texture_->getPixelsHigh() / scale;
    const float x = rasterLeft_ / scale;
    const float y = top - rasterTop_ / scale - h;  // rasterTop_ <= 0: the raster starts above the block
    return Rect(x, y, w, h);
}

Rect Label::getDrawnRect() const {
    return drawnRectAt(rasterScale_);
}

}  // namespace engine
