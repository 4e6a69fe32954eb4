/*
 * Draws an image stretched to any size while its borders keep their thickness. The cap insets mark
 * the stretchable centre; the four inset getters derive the borders from it, and draw cuts the
 * image into a 3 by 3 grid along them. The sprite holds one reference to its texture, handed over
 * in setTexture. The content size follows the texture until setPreferredSize fixes it.
 */
#include "engine/ui/Scale9Sprite.h"

#include <algorithm>

#include "NewInit.h"
#include "engine/render/ImageCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

Scale9Sprite::Scale9Sprite() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

Scale9Sprite::~Scale9Sprite() {
    if (texture_) texture_->release();
}

Scale9Sprite* Scale9Sprite::create() {
    return ENGINE_NEW_INIT(Scale9Sprite);
}

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
    // Zero insets make getCapInsets fall back to thirds of the image.
    return create(file, Rect::ZERO);
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
    auto* s = new (std::nothrow) Scale9Sprite();
    if (s && s->initWithFile(file, capInsets)) {
        s->autorelease();
        return s;
    }
    // Reached when init failed or the allocation gave null; deleting null does nothing.
    delete s;
    return nullptr;
}

Scale9Sprite* Scale9Sprite::createWithTexture(Texture* texture) {
    auto* s = new (std::nothrow) Scale9Sprite();
    if (s && s->initWithTexture(texture)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

bool Scale9Sprite::init() {
    return true;
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& capInsets) {
    return initWithTexture(ImageCache::getInstance()->addImage(file), capInsets);
}

bool Scale9Sprite::initWithTexture(Texture* texture, const Rect& capInsets) {
    if (!texture) return false;
    capInsets_ = capInsets;
    setTexture(texture);
    return true;
}

// A file that gives no texture also clears the current one, and the result is false.
bool Scale9Sprite::setTexture(const std::string& file) {
    Texture* texture = ImageCache::getInstance()->addImage(file);
    setTexture(texture);
    return texture != nullptr;
}

void Scale9Sprite::setTexture(Texture* texture) {
    // Retaining first matters when the same texture is passed again: releasing first could destroy
    // it before it is stored.
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
    originalSize_ = texture ? texture->getContentSize() : Size::ZERO;
    if (!preferredSet_) setContentSize(originalSize_);
}

// From here on, setTexture leaves the content size alone, so images can be swapped without
// changing the layout.
void Scale9Sprite::setPreferredSize(const Size& size) {
    preferredSet_ = true;
    setContentSize(size);
}

// Insets count only when both width and height are positive. Otherwise the centre is the middle
// third: a 90 by 60 image gives Rect(30, 20, 30, 20), so borders of 30 at the sides and 20 at top
// and bottom.
Rect Scale9Sprite::getCapInsets() const {
    if (capInsets_.size.width > 0 && capInsets_.size.height > 0) return capInsets_;
    const float w = originalSize_.width, h = originalSize_.height;
    return Rect(w / 3, h / 3, w / 3, h / 3);
}

float Scale9Sprite::getInsetLeft() const {
    return getCapInsets().getMinX();
}
float Scale9Sprite::getInsetRight() const {
    // Distance from the centre's right edge to the image's right edge, not an x position.
    return originalSize_.width - getCapInsets().getMaxX();
}
// Cap insets are measured from the image's top, as image rows are.
float Scale9Sprite::getInsetTop() const {
    return getCapInsets().getMinY();
}
float Scale9Sprite::getInsetBottom() const {
    return originalSize_.height - getCapInsets().getMaxY();
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity) {
    // Also keeps the divisions by originalSize_ below from dividing by zero.
    if (!texture_ || originalSize_.width <= 0 || originalSize_.height <= 0) return;
    const Size size = getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    const float px = texture_->getPixelsWide() / originalSize_.width;  // pixels per image point
    const float py = texture_->getPixelsHigh() / originalSize_.height;
    float left = getInsetLeft(), right = getInsetRight(), top = getInsetTop(), bottom = getInsetBottom();
    // Borders wider than the target shrink together.
    float kx = left + right > size.width ? size.width / (left + right) : 1;
    // Each axis shrinks on its own. Borders of 30 + 30 in a width of 40 give kx = 2/3, so each is
    // drawn 20 wide and nothing is left for the middle.
    float ky = top + bottom > size.height ? size.height / (top + bottom) : 1;
    // Source cuts use the unscaled borders: a shrunken border still shows its full part of the
    // image.
    const float srcX[4] = {0, left, originalSize_.width - right, originalSize_.width};
    const float srcY[4] = {0, top, originalSize_.height - bottom, originalSize_.height};  // from the top
    const float dstX[4] = {0, left * kx, size.width - right * kx, size.width};
    // Runs from high to low because node y grows upwards while image rows count down. That is why
    // dh below subtracts the next entry, and why a slice's origin is dstY[row + 1].
    const float dstY[4] = {size.height, size.height - top * ky, bottom * ky, 0};  // node space, top first
    const Color3B color = getDisplayedColor();
    // At its own size the slicing changes nothing: one picture, which the renderer can keep scaled.
    if (size.width == originalSize_.width && size.height == originalSize_.height) {
        renderer.drawTexture(texture_, Rect(0, 0, texture_->getPixelsWide(), texture_->getPixelsHigh()), world,
                             Rect(0, 0, size.width, size.height), color, displayedOpacity);
        return;
    }
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const float sw = srcX[col + 1] - srcX[col], sh = srcY[row + 1] - srcY[row];
            const float dw = dstX[col + 1] - dstX[col], dh = dstY[row] - dstY[row + 1];
            // Skips slices with no area, such as the left column when the centre starts at x = 0.
            if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) continue;
            renderer.drawTexture(texture_, Rect(srcX[col] * px, srcY[row] * py, sw * px, sh * py), world,
                                 Rect(dstX[col], dstY[row + 1], dw, dh), color, displayedOpacity);
        }
    }
}

}  // namespace engine
