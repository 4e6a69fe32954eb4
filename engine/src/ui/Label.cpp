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
namespace {

// Lines are mostly empty space above and below the glyphs; the frame only
// pays for the ink (and one clear pixel round it). Takes the surface and
// returns the cropped one (null when there is no ink); `kept` is the part
// kept, in the old surface's pixels.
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
    kept.x = std::max(0, x0 - 1);
    kept.y = std::max(0, y0 - 1);
    kept.w = std::min(surface->w, x1 + 2) - kept.x;
    kept.h = std::min(surface->h, y1 + 2) - kept.y;
    if (kept.w == surface->w && kept.h == surface->h) return surface;
    SDL_Surface* cropped = SDL_CreateRGBSurfaceWithFormat(0, kept.w, kept.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (cropped) {
        SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(surface, &kept, cropped, nullptr);
    }
    SDL_FreeSurface(surface);
    return cropped;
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
    for (SDL_Surface* s : lineRasters_)
        if (s) SDL_FreeSurface(s);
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
    ++layoutGeneration_;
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
        lineRasters_.assign(lines_.size(), nullptr);
        linesGeneration_ = layoutGeneration_;
        linesScale_ = scale;
        linesColor_ = color;
    }
    // Asked for anew at each call: the font keeps its size only until the
    // next getFont, and other labels may draw between two calls.
    TTF_Font* font =
        FontCache::getInstance()->getFont(fontFile_, static_cast<int>(std::lround(fontSize_ * scale)), bold_);
    if (!font) {
        settle();
        dropLineRasters();
        return true;
    }
    const SDL_Color ink{color.r, color.g, color.b, 255};
    for (const size_t first = linesMade_; linesMade_ < lines_.size(); ++linesMade_) {
        if (linesMade_ > first && !moreTime()) return false;
        if (!lines_[linesMade_].text.empty())
            lineRasters_[linesMade_] = TTF_RenderUTF8_Blended(font, lines_[linesMade_].text.c_str(), ink);
    }

    settle();
    // The text is measured in points, but lines drawn at the output's pixel
    // size with hinting can come out wider and taller. The raster is sized
    // from the lines as drawn, around the block's alignment point.
    const float blockW = blockWidth_ * scale;
    struct Drawn {
        SDL_Surface* surface;
        int x, y;  // pixels from the block's top-left corner
    };
    std::vector<Drawn> drawn;
    int left = 0, top = 0;
    int right = static_cast<int>(std::ceil(blockW));
    int bottom = static_cast<int>(std::ceil(blockHeight_ * scale));
    for (size_t i = 0; i < lines_.size(); ++i) {
        SDL_Surface* line = lineRasters_[i];
        if (!line) continue;
        int x = 0;
        if (hAlign_ == TextHAlignment::CENTER)
            x = static_cast<int>(std::lround((blockW - line->w) / 2));
        else if (hAlign_ == TextHAlignment::RIGHT)
            x = static_cast<int>(std::lround(blockW - line->w));
        const int y = static_cast<int>(std::lround(i * (lineHeight_ + lineSpacing_) * scale));
        left = std::min(left, x);
        right = std::max(right, x + line->w);
        bottom = std::max(bottom, y + line->h);
        drawn.push_back(Drawn{line, x, y});
    }
    // One clear pixel round the lines, so ink that reaches a line's box is
    // not at the raster's edge either.
    left -= 1;
    top -= 1;
    right += 1;
    bottom += 1;
    SDL_Surface* block =
        SDL_CreateRGBSurfaceWithFormat(0, right - left, bottom - top, 32, SDL_PIXELFORMAT_ARGB8888);
    if (block) {
        SDL_FillRect(block, nullptr, (uint32_t(color.r) << 16) | (uint32_t(color.g) << 8) | color.b);
        // The colour is baked in: drawing then needs no per-pixel tint.
        for (const Drawn& d : drawn) {
            SDL_Rect dst{d.x - left, d.y - top, d.surface->w, d.surface->h};
            SDL_SetSurfaceBlendMode(d.surface, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(d.surface, nullptr, block, &dst);
        }
        SDL_Rect keep{0, 0, 0, 0};
        block = cropToInk(block, keep);
        if (block) {
            rasterLeft_ = left + keep.x;
            rasterTop_ = top + keep.y;
            texture_ = Texture::createWithSurface(block);
            if (texture_) texture_->retain();
        }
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
    const uint8_t alpha = static_cast<uint8_t>(textColor_.a * displayedOpacity / 255);
    renderer.drawTexture(texture_, Rect(0, 0, texture_->getPixelsWide(), texture_->getPixelsHigh()), world,
                         Rect(x, y, w, h), Color3B::WHITE, alpha);
}

}  // namespace engine
