#pragma once

#include <memory>

#include "engine/base/Color.h"
#include "engine/scene/Node.h"

namespace engine {

class Renderer;
class Texture;

// An offscreen picture of w x h points (which need not be whole) and
// round(points x content scale factor) pixels that nodes are drawn into,
// each with its own blend function:
//
//     rt->beginWithClear(0, 0, 0, 0);
//     rt->drawNode(mask);
//     rt->drawNode(image);
//     rt->end();
//     Sprite* s = Sprite::createWithTexture(rt->getTexture());
//     s->setFlippedY(true);
//
// Nodes are placed by their own position in the texture's points (origin
// lower-left). As on a GPU, the resulting texture holds its rows bottom-up,
// so a sprite made of it is shown upright when flipped in Y. Drawing the
// render texture node itself shows the picture upright.
class RenderTexture : public Node {
public:
    // Null when a side comes to less than one pixel. Whole numbers convert as ever.
    static RenderTexture* create(float width, float height);
    ~RenderTexture() override;
    bool initWithSize(float width, float height);

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void clear(float r, float g, float b, float a);
    // Draws the node and its children (between begin and end).
    void drawNode(Node* node);
    void end();

    // The picture as of the last end(); null before.
    Texture* getTexture() const { return texture_; }
    // A sprite of the picture, already upright.
    Node* createSprite() const;

    void draw(Renderer& renderer, const AffineTransform& worldTransform, uint8_t displayedOpacity) override;

protected:
    RenderTexture();

private:
    std::unique_ptr<Renderer> target_;
    Texture* texture_ = nullptr;
    bool drawing_ = false;
};

}  // namespace engine
