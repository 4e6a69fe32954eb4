#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/scene/Node.h"
#include "engine/touch/NodeTouchListener.h"

namespace engine {

class Label;

// One paragraph of runs: text runs in their own size and colour and link
// runs that open their address in the system browser when tapped (touch
// down and up on the same link). Lines wrap at the fixed width (Chinese at
// any character, Latin at spaces), one under the other with `verticalSpace`
// between them, starting at the top-left of the box. Link touches are taken
// (and swallowed) before listeners of the nodes below, so links work inside
// a popup that swallows every other touch. An empty font file means the
// system font. Anchored at its centre.
class RichText : public Node {
public:
    static RichText* create();
    ~RichText() override;
    bool init() override { return true; }

    void pushText(const std::string& text, const Color3B& color, float fontSize,
                  const std::string& fontFile = "", uint8_t opacity = 255);
    void pushLink(const std::string& text, const std::string& url, const Color3B& color, float fontSize,
                  const std::string& fontFile = "", uint8_t opacity = 255);
    void clearRuns();

    // Size::ZERO: as big as the text, no wrapping.
    void setFixedSize(const Size& size);
    const Size& getFixedSize() const { return fixedSize_; }
    void setVerticalSpace(float space);
    float getVerticalSpace() const { return verticalSpace_; }
    // Height of every line; 0 takes the tallest font of the line.
    void setLineHeight(float height);

    // Lays the runs out now (done by itself after every change).
    void formatText();
    int getLineCount() const { return lineCount_; }
    // The address of the link under a world point, or empty.
    std::string getLinkAt(const Vec2& world) const;

    void onEnter() override;
    void onExit() override;
    void draw(Renderer& renderer, const AffineTransform& worldTransform, uint8_t displayedOpacity) override;

protected:
    RichText();

private:
    struct Run {
        std::string text;
        std::string url;
        Color3B color;
        uint8_t opacity = 255;
        float fontSize = 20;
        std::string fontFile;
    };
    struct LinkArea {
        Rect rect;  // node space
        std::string url;
        Color4B color;
    };

    std::vector<Run> runs_;
    std::vector<LinkArea> links_;
    Size fixedSize_;
    float verticalSpace_ = 0;
    float lineHeight_ = 0;
    int lineCount_ = 0;
    NodeTouchListener touch_;
    std::string pressedUrl_;
};

}  // namespace engine
