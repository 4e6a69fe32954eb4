/*
 * A menu item drawn with up to three sprites, for the normal, selected and disabled looks. All
 * three are children at the same place, and updateShown makes at most one look visible. Every
 * change of image or state ends with a call to it. The normal image alone sets the item's size.
 */
#include "engine/ui/MenuItemImage.h"

#include "engine/ui/Sprite.h"

namespace engine {

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const Callback& callback) {
    return create(normalImage, selectedImage, "", callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, const Callback& callback) {
    auto* item = new (std::nothrow) MenuItemImage();
    if (item && item->initWithImages(normalImage, selectedImage, disabledImage, callback)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItemImage::initWithImages(const std::string& normalImage, const std::string& selectedImage,
                                   const std::string& disabledImage, const Callback& callback) {
    setCallback(callback);
    // A missing image leaves an empty item rather than none: layouts go on.
    setNormalImage(normalImage.empty() ? nullptr : Sprite::create(normalImage));
    setSelectedImage(selectedImage.empty() ? nullptr : Sprite::create(selectedImage));
    setDisabledImage(disabledImage.empty() ? nullptr : Sprite::create(disabledImage));
    return true;
}

// Swaps the child held in one of the three members, which is passed by reference so the member
// itself is updated. An unchanged image returns early, so it is not removed from the tree.
void MenuItemImage::replace(Sprite*& slot, Sprite* image) {
    if (slot == image) return;
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        image->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        image->setPosition(0, 0);
        addChild(image);
    }
}

void MenuItemImage::setNormalImage(Sprite* image) {
    replace(normal_, image);
    // The content size is also the touch area tested by containsWorldPoint, so an item without a
    // normal image has size zero.
    setContentSize(normal_ ? normal_->getContentSize() : Size::ZERO);
    updateShown();
}

void MenuItemImage::setSelectedImage(Sprite* image) {
    replace(selected_, image);
    updateShown();
}

void MenuItemImage::setDisabledImage(Sprite* image) {
    replace(disabled_, image);
    updateShown();
}

void MenuItemImage::selected() {
    // The base class goes first because updateShown reads the state it sets.
    MenuItem::selected();
    updateShown();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    updateShown();
}

void MenuItemImage::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateShown();
}

void MenuItemImage::updateShown() {
    // The normal image is the fallback: a disabled item without a disabled image shows it, even
    // while selected.
    Sprite* shown = normal_;
    if (!isEnabled() && disabled_)
        shown = disabled_;
    else if (isEnabled() && isSelected() && selected_)
        shown = selected_;
    for (Sprite* s : {normal_, selected_, disabled_})
        if (s) s->setVisible(s == shown);
}

}  // namespace engine
