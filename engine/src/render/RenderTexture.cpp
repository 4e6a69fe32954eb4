/*
 * Draws nodes into an offscreen Renderer and shows the result as one picture. initWithSize makes
 * the target, drawNode records into it, and end reads the pixels back, turns the rows upside down
 * and wraps them in a texture. draw and createSprite flip that texture again, so the picture
 * appears upright. Until the first successful end there is no texture and draw does nothing.
 */
#include "engine/render/RenderTexture.h"

#include <SDL.h>

#include <cmath>
#include <limits>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"

namespace engine {

RenderTexture::RenderTexture() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

RenderTexture::~RenderTexture() {
    if (texture_) texture_->release();
}

RenderTexture* RenderTexture::create(float width, float height) {
    auto* rt = new (std::nothrow) RenderTexture();
    if (rt && rt->initWithSize(width, height)) {
        rt->autorelease();
        return rt;
    }
    delete rt;
    return nullptr;
}

bool RenderTexture::initWithSize(float width, float height) {
    // The negated comparison also refuses NaN, which would pass a plain test for zero or less.
    if (!(width > 0) || !(height > 0)) return false;
    float scale = Director::getInstance()->getContentScaleFactor();
    if (!(scale > 0)) scale = 1;
    const double pw = std::round(static_cast<double>(width) * scale);
    const double ph = std::round(static_cast<double>(height) * scale);
    // Checked while still in double, because casting a value beyond int's range is undefined. A
    // width of 100.4 at scale 2 rounds to 201 pixels; one that rounds to 0 is refused.
    if (!(pw >= 1 && ph >= 1 && pw <= std::numeric_limits<int>::max() &&
          ph <= std::numeric_limits<int>::max()))
        return false;
    target_ = Renderer::createOffscreen(static_cast<int>(pw), static_cast<int>(ph));
    if (!target_) return false;
    target_->setViewSize(Size(width, height));
    target_->clear(Color4B(0, 0, 0, 0));
    setContentSize(Size(width, height));
    return true;
}

void RenderTexture::begin() {
    drawing_ = true;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    clear(r, g, b, a);
}

void RenderTexture::clear(float r, float g, float b, float a) {
    // fmax returns its other argument for NaN, so a NaN component becomes 0; 0.5 becomes 128.
    auto byte = [](float v) {
        return static_cast<uint8_t>(std::lround(std::fmin(1.0f, std::fmax(0.0f, v)) * 255));
    };
    target_->clear(Color4B(byte(r), byte(g), byte(b), byte(a)));
}

void RenderTexture::drawNode(Node* node) {
    if (!node) return;
    if (!drawing_) logWarn("RenderTexture::drawNode outside begin/end");
    target_->renderNode(node, AffineTransform::IDENTITY);
}

void RenderTexture::end() {
    drawing_ = false;
    SDL_Surface* pixels = target_->readPixels();
    if (!pixels) return;
    // Rows bottom-up, the way a GPU target holds them.
    const int pitch = pixels->pitch;
    std::vector<uint8_t> row(static_cast<size_t>(pitch));
    auto* base = static_cast<uint8_t*>(pixels->pixels);
    // Swaps rows from the outside in; with an odd height the middle row stays.
    for (int y = 0; y < pixels->h / 2; ++y) {
        uint8_t* a = base + static_cast<size_t>(y) * pitch;
        uint8_t* b = base + static_cast<size_t>(pixels->h - 1 - y) * pitch;
        std::copy(a, a + pitch, row.data());
        std::copy(b, b + pitch, a);
        std::copy(row.begin(), row.end(), b);
    }
    Texture* texture = Texture::createWithSurface(pixels);
    if (!texture) return;
    // From here the new texture replaces the old one. When reading back or wrapping fails above,
    // the texture of the previous end stays in use.
    texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

Node* RenderTexture::createSprite() const {
    Sprite* sprite = Sprite::createWithTexture(texture_);
    if (sprite) sprite->setFlippedY(true);
    return sprite;
}

void RenderTexture::draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity) {
    if (!texture_) return;
    const Size& size = getContentSize();
    renderer.drawTexture(texture_, Rect(0, 0, texture_->getPixelsWide(), texture_->getPixelsHigh()), world,
                         Rect(0, 0, size.width, size.height), getDisplayedColor(), displayedOpacity,
                         BlendFunc::ALPHA_NON_PREMULTIPLIED, false, true);
}

}  // namespace engine
