#pragma once

#include <string>

#include "engine/actions/FrameDisplay.h"
#include "engine/render/BlendFunc.h"
#include "engine/scene/Node.h"

namespace engine {

class RenderTexture;
class Texture;

// An image. Its content size is the image's size in points; a missing image
// gives no sprite from create() and draws nothing when set later.
class Sprite : public Node, public FrameDisplay {
public:
    static Sprite* create();
    // A resource name or an absolute path; null when missing or undecodable.
    static Sprite* create(const std::string& file);
    static Sprite* createWithTexture(Texture* texture);
    ~Sprite() override;

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithTexture(Texture* texture);

    // Shows another image in place; the content size becomes the new image's.
    // False (and nothing shown) when the file is missing.
    bool setTexture(const std::string& file);
    void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_; }

    void setFlippedX(bool flip) { flipX_ = flip; }
    bool isFlippedX() const { return flipX_; }
    void setFlippedY(bool flip) { flipY_ = flip; }
    bool isFlippedY() const { return flipY_; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    // Animation frames keep the size the sprite has (the first frame's).
    void setAnimationFrame(const std::string& file) override;

    void draw(Renderer& renderer, const AffineTransform& worldTransform, uint8_t displayedOpacity) override;

protected:
    Sprite();

private:
    void replaceTexture(Texture* texture);

    Texture* texture_ = nullptr;
    bool flipX_ = false;
    bool flipY_ = false;
    BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace engine
