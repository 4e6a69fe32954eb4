/*
 * Routes one touch at a time to the menu items that are its direct children. A touch that begins
 * on a usable item is claimed; moving it changes which item is selected, and lifting it activates
 * the item still selected. The menu holds a reference to selected_ from the moment it is chosen
 * until it is let go. Listening starts in onEnter and ends in onExit, which also cancels a touch
 * in progress.
 */
#include "engine/ui/Menu.h"

#include "NewInit.h"
#include "engine/base/Director.h"
#include "engine/touch/EventListenerTouchOneByOne.h"
#include "engine/touch/Touch.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"

namespace engine {

Menu* Menu::create() {
    return ENGINE_NEW_INIT(Menu);
}

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    Menu* menu = create();
    if (!menu) return nullptr;
    for (MenuItem* item : items)
        if (item) menu->addItem(item);
    return menu;
}

Menu::~Menu() {
    if (selected_) selected_->release();
}

bool Menu::init() {
    if (!Layer::init()) return false;
    setContentSize(Director::getInstance()->getVisibleSize());
    setPosition(0, 0);
    return true;
}

void Menu::addItem(MenuItem* item) {
    if (item) addChild(item);
}

void Menu::onEnter() {
    Layer::onEnter();
    EventListenerTouchOneByOne* listener = touch_.attach(this);
    if (!listener) return;
    listener->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    listener->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    listener->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    listener->onTouchCancelled = [this](Touch*, Event*) { onTouchCancelled(); };
}

void Menu::onExit() {
    touch_.detach();
    onTouchCancelled();
    Layer::onExit();
}

// Hiding any node from the item up to, but not including, top makes the item untouchable;
// onTouchBegan checks the menu itself.
static bool shownUpTo(const Node* node, const Node* top) {
    for (const Node* n = node; n && n != top; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

MenuItem* Menu::itemAt(const Vec2& world) const {
    const auto& children = getChildren();
    // Children are tried from last to first, so where items overlap the later one gets the touch.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isEnabled() || !shownUpTo(item, this)) continue;
        if (item->containsWorldPoint(world) && ScrollView::isInsideAncestorViews(item, world)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // While one touch is tracked a second one is refused, so selected_ belongs to a single finger.
    if (tracking_ || !enabled_ || !isVisible()) return false;
    MenuItem* item = itemAt(touch->getLocation());
    if (!item) return false;
    selected_ = item;
    selected_->retain();
    selected_->selected();
    tracking_ = true;
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!tracking_) return;
    MenuItem* item = itemAt(touch->getLocation());
    // itemAt may return null when the finger slides off; tracking goes on with nothing selected,
    // and sliding onto an item selects again.
    if (item == selected_) return;
    if (selected_) {
        selected_->unselected();
        selected_->release();
    }
    selected_ = item;
    if (selected_) {
        selected_->retain();
        selected_->selected();
    }
}

void Menu::onTouchEnded(Touch* touch) {
    if (!tracking_) return;
    // The touch state is cleared before the callback runs, so if the callback takes the menu off
    // the scene, onExit finds nothing left to cancel.
    tracking_ = false;
    MenuItem* item = selected_;
    selected_ = nullptr;
    if (!item) return;
    item->unselected();
    // Fire only when the touch ends on the item it is over and that item is still usable.
    if (item->getParent() == this && item->isEnabled() && item->containsWorldPoint(touch->getLocation())) {
        retain();
        item->activate();
        release();
    }
    // Gives back the reference taken when the item was selected; until here it kept the item valid
    // even if the callback removed it.
    item->release();
}

void Menu::onTouchCancelled() {
    tracking_ = false;
    if (selected_) {
        selected_->unselected();
        selected_->release();
        selected_ = nullptr;
    }
}

}  // namespace engine
