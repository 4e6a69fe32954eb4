/*
 * Draws one whole texture stretched over the node's content size. Texture changes go through
 * replaceTexture, which handles the reference count and leaves the size alone. setTexture adds the
 * resize to the new image, while setAnimationFrame keeps a size that is already set.
 */
#include "engine/ui/Sprite.h"

#include "NewInit.h"
#include "engine/render/ImageCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

Sprite::Sprite() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

Sprite::~Sprite() {
    if (texture_) texture_->release();
}

Sprite* Sprite::create() {
    return ENGINE_NEW_INIT(Sprite);
}

Sprite* Sprite::create(const std::string& file) {
    auto* sprite = new (std::nothrow) Sprite();
    if (sprite && sprite->initWithFile(file)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    auto* sprite = new (std::nothrow) Sprite();
    if (sprite && sprite->initWithTexture(texture)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

bool Sprite::init() {
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    Texture* texture = ImageCache::getInstance()->addImage(file);
    // Fails before anything is stored, so create can delete the sprite and return null.
    if (!texture) return false;
    setTexture(texture);
    return true;
}

bool Sprite::initWithTexture(Texture* texture) {
    if (!texture) return false;
    setTexture(texture);
    return true;
}

void Sprite::replaceTexture(Texture* texture) {
    // Nothing to do for the same texture: the sprite already holds its reference.
    if (texture == texture_) return;
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

// A file that gives no texture clears the picture and sets the size to zero, unlike
// setAnimationFrame.
bool Sprite::setTexture(const std::string& file) {
    Texture* texture = ImageCache::getInstance()->addImage(file);
    setTexture(texture);
    return texture != nullptr;
}

void Sprite::setTexture(Texture* texture) {
    replaceTexture(texture);
    setContentSize(texture ? texture->getContentSize() : Size::ZERO);
}

void Sprite::setAnimationFrame(const std::string& file) {
    Texture* texture = ImageCache::getInstance()->addImage(file);
    // A frame that can't be loaded leaves the previous picture in place.
    if (!texture) return;
    // One positive side is enough to count as sized. Frames of different sizes are then stretched
    // to the same area, so the sprite doesn't jump during an animation.
    const bool sized = getContentSize().width > 0 || getContentSize().height > 0;
    replaceTexture(texture);
    if (!sized) setContentSize(texture->getContentSize());
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity) {
    if (!texture_) return;
    const Size& size = getContentSize();
    // The source is in pixels and the target in node units, so image resolution doesn't affect the
    // drawn size.
    renderer.drawTexture(texture_, Rect(0, 0, texture_->getPixelsWide(), texture_->getPixelsHigh()), world,
                         Rect(0, 0, size.width, size.height), getDisplayedColor(), displayedOpacity, blend_,
                         flipX_, flipY_);
}

}  // namespace engine
