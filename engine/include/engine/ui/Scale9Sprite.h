#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace engine {

class Texture;

// An image stretched to a preferred size in nine slices: the corners keep
// their size, the edges stretch along, the centre both ways. Insets are in
// points from each side; by default a third of the image on every side.
class Scale9Sprite : public Node {
public:
    static Scale9Sprite* create();
    // Null when the image is missing or undecodable.
    static Scale9Sprite* create(const std::string& file);
    // `capInsets` is the centre slice in points of the image.
    static Scale9Sprite* create(const std::string& file, const Rect& capInsets);
    static Scale9Sprite* createWithTexture(Texture* texture);
    ~Scale9Sprite() override;

    bool init() override;
    bool initWithFile(const std::string& file, const Rect& capInsets = Rect::ZERO);
    bool initWithTexture(Texture* texture, const Rect& capInsets = Rect::ZERO);

    // Another image in place; keeps a preferred size that was set.
    bool setTexture(const std::string& file);
    void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_; }

    void setPreferredSize(const Size& size);
    Size getPreferredSize() const { return getContentSize(); }
    // The image's own size in points.
    Size getOriginalSize() const { return originalSize_; }
    // Centre slice in image points; Rect::ZERO for the default thirds.
    void setCapInsets(const Rect& insets) { capInsets_ = insets; }
    Rect getCapInsets() const;
    float getInsetLeft() const;
    float getInsetRight() const;
    float getInsetTop() const;
    float getInsetBottom() const;

    void draw(Renderer& renderer, const AffineTransform& worldTransform, uint8_t displayedOpacity) override;

protected:
    Scale9Sprite();

private:
    Texture* texture_ = nullptr;
    Size originalSize_;
    Rect capInsets_;
    bool preferredSet_ = false;
};

}  // namespace engine
