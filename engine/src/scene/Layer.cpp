/*
 * Sizes a layer to the director's visible area, at construction and again in init().
 */
#include "engine/scene/Layer.h"

#include "engine/base/Director.h"

namespace engine {

Layer::Layer() {
    setContentSize(Director::getInstance()->getVisibleSize());
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

}  // namespace engine
