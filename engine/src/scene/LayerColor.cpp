/*
 * Draws one solid rectangle as large as the node's content size. Both create() overloads and
 * init() end in the three-argument initWithColor(), which splits the colour into the node's RGB
 * and its opacity, so that Node's cascading applies to both. draw() joins the displayed values
 * again for the renderer.
 */
#include "engine/scene/LayerColor.h"

#include "engine/base/Director.h"
#include "engine/render/Renderer.h"

namespace engine {

LayerColor::LayerColor() = default;

LayerColor* LayerColor::create(const Color4B& color) {
    auto* layer = new (std::nothrow) LayerColor();
    // Null from new and a failed init share the exit below, since deleting null does nothing.
    if (layer && layer->initWithColor(color)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new (std::nothrow) LayerColor();
    if (layer && layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerColor::init() {
    return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const Color4B& color) {
    const Size visible = Director::getInstance()->getVisibleSize();
    return initWithColor(color, visible.width, visible.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setColor4B(color);
    // Must follow Layer::init(), which sets the visible size and would overwrite this one.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::setColor4B(const Color4B& color) {
    setColor(color.rgb());
    setOpacity(color.a);
}

void LayerColor::changeWidth(float width) {
    setContentSize(Size(width, getContentSize().height));
}

void LayerColor::changeHeight(float height) {
    setContentSize(Size(getContentSize().width, height));
}

void LayerColor::changeWidthAndHeight(float width, float height) {
    setContentSize(Size(width, height));
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& worldTransform, uint8_t displayedOpacity) {
    const Size& size = getContentSize();
    // The rectangle starts at the node's own origin; worldTransform already accounts for position,
    // anchor and scale.
    renderer.fillRect(worldTransform, Rect(0, 0, size.width, size.height),
                      Color4B(getDisplayedColor(), displayedOpacity));
}

}  // namespace engine
