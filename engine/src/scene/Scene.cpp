/*
 * Sizes a scene to the director's visible area, in the constructor and again in init().
 */
#include "engine/scene/Scene.h"

#include "engine/base/Director.h"

namespace engine {

Scene::Scene() {
    setContentSize(Director::getInstance()->getVisibleSize());
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

}  // namespace engine
