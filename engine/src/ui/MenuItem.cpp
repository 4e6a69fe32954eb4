#include "engine/ui/MenuItem.h"

#include "NewInit.h"

namespace engine {

MenuItem::MenuItem() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

MenuItem* MenuItem::create(const Callback& callback) {
    auto* item = ENGINE_NEW_INIT(MenuItem);
    if (item) item->setCallback(callback);
    return item;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove the item (or its menu); keep both alive until it returns.
    retain();
    Callback callback = callback_;
    callback(this);
    release();
}

bool MenuItem::containsWorldPoint(const Vec2& world) const {
    const Vec2 local = convertToNodeSpace(world);
    const Size& s = getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(local);
}

}  // namespace engine
