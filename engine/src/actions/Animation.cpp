/*
 * Builds autoreleased lists of frames with one delay per unit; a caller that keeps one must retain
 * it, as Animate does.
 */
#include "engine/actions/Animation.h"

namespace engine {

Animation* Animation::create() {
    auto* animation = new (std::nothrow) Animation();
    if (animation) animation->autorelease();
    return animation;
}

Animation* Animation::create(const std::vector<std::string>& files, float delayPerUnit) {
    Animation* animation = create();
    if (!animation) return nullptr;
    animation->frames_ = files;
    animation->delayPerUnit_ = delayPerUnit;
    return animation;
}

}  // namespace engine
