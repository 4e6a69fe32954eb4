#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/scene/Node.h"
#include "engine/ui/TextAlignment.h"

typedef struct _TTF_Font TTF_Font;

struct SDL_Surface;

namespace engine {

class Texture;

// Text in a TTF font. The content size is the measured text: without
// dimensions the widest line by the lines' height; with a width the text
// wraps at it and the height follows the text (height 0), or fills a fixed
// box (both given) inside which it is aligned. Measured in points with the
// font's own metrics, so the same text has the same size on every run.
// The picture is rasterised for the output's pixel density and colour and
// kept until the text, font, size, colour or layout changes.
class Label : public Node {
public:
    // The engine's system font size; screens use it as a margin.
    static constexpr float kSystemFontSize = 20.0f;
    static float getSystemFontSize() { return kSystemFontSize; }

    static Label* create();
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);
    ~Label() override;

    bool init() override;
    bool initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                     const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontFile(const std::string& fontFile);
    const std::string& getFontFile() const { return fontFile_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setBold(bool bold);
    void enableBold() { setBold(true); }
    bool isBold() const { return bold_; }

    // Multiplied with the node colour and opacity.
    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }

    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }
    // Wraps at the width, height following the text.
    void setWidth(float width) { setDimensions(width, 0); }
    void setMaxLineWidth(float width) { setDimensions(width, 0); }
    void setHorizontalAlignment(TextHAlignment a);
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    void setVerticalAlignment(TextVAlignment a);
    TextVAlignment getVerticalAlignment() const { return vAlign_; }
    void setAlignment(TextHAlignment h) { setHorizontalAlignment(h); }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    // Extra points between lines.
    void setLineSpacing(float spacing);
    float getLineSpacing() const { return lineSpacing_; }

    int getStringNumLines() const { return static_cast<int>(lines_.size()); }
    const std::vector<std::string>& getLines() const { return lineTexts_; }
    // Height of one line of the font at this size.
    float getLineHeight() const { return lineHeight_; }
    // Font ascent at this size.
    float getAscent() const { return ascent_; }
    // Width of a text in this label's font and size.
    float measureWidth(const std::string& text) const;
    // The width a line of this text needs: as measured, or as drawn at the
    // screen's pixel density when that comes out wider. Wrapping goes by it.
    float measureWrapWidth(const std::string& text) const;
    // The picture rasterised by the last draw: the ink and one clear pixel
    // round it (null before the first draw or without ink).
    Texture* getRaster() const { return texture_; }
    // Where the last draw put that picture, in node space (empty before the
    // first draw or without ink).
    Rect getDrawnRect() const;

    void draw(Renderer& renderer, const AffineTransform& worldTransform, uint8_t displayedOpacity) override;

protected:
    Label();

private:
    struct Line {
        std::string text;
        float width = 0;
    };
    // The ink of one line drawn so far, and where it sat in the drawn line.
    struct LineRaster {
        SDL_Surface* ink = nullptr;
        int inkX = 0, inkY = 0;
        int width = 0;  // of the whole drawn line
    };

    void relayout();
    TTF_Font* measureFont() const;
    // True when the picture is made; false when `moreTime` said stop between
    // two lines (the lines made so far are kept for the next call).
    bool rasterise(float scale, const Color3B& color, const std::function<bool()>& moreTime);
    void dropLineRasters();
    Rect drawnRectAt(float scale) const;

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 12;
    bool bold_ = false;
    Color4B textColor_ = Color4B::WHITE;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    float lineSpacing_ = 0;

    std::vector<Line> lines_;
    std::vector<std::string> lineTexts_;
    float lineHeight_ = 0;
    float ascent_ = 0;
    float blockWidth_ = 0;
    float blockHeight_ = 0;
    // Pixels per point of the screen when the lines were wrapped.
    float layoutScale_ = 1;

    Texture* texture_ = nullptr;
    float rasterScale_ = 0;
    // Pixels from the text block's top-left corner to the raster's.
    int rasterLeft_ = 0;
    int rasterTop_ = 0;
    Color3B rasterColor_;
    bool rasterDirty_ = true;
    // Lines drawn so far for a picture not finished yet, for this layout,
    // scale and colour.
    std::vector<LineRaster> lineRasters_;
    size_t linesMade_ = 0;
    unsigned layoutGeneration_ = 0;
    unsigned linesGeneration_ = 0;
    float linesScale_ = 0;
    Color3B linesColor_;
};

}  // namespace engine
