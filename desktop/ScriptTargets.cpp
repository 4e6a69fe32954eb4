#include "ScriptTargets.h"

#include <functional>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/ui/Control.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Sprite.h"

namespace {

using Match = std::function<bool(engine::Node*)>;

bool takesTouches(engine::Node* node) {
    if (auto* control = dynamic_cast<engine::Control*>(node)) return control->isEnabled();
    if (auto* item = dynamic_cast<engine::MenuItem*>(node)) return item->isEnabled();
    return false;
}

// Touch order: the children drawn last first, then the node itself.
engine::Node* topmost(engine::Node* node, const Match& match) {
    // An invisible node takes its whole subtree out of the search.
    if (!node || !node->isVisible()) return nullptr;
    const std::vector<engine::Node*> children = node->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->getLocalZOrder() >= 0)
            if (engine::Node* found = topmost(*it, match)) return found;
    // Tested after the children in front, so a matching button nested in another wins over its
    // parent. A node that is disabled or does not match does not end the search; what lies behind
    // it is still tried.
    if (node->isRunning() && takesTouches(node) && match(node)) return node;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->getLocalZOrder() < 0)
            if (engine::Node* found = topmost(*it, match)) return found;
    return nullptr;
}

// Searches the descendants at any depth, not the node itself, and compares whole strings: "Start"
// does not find "Start game".
bool showsText(engine::Node* node, const std::string& text) {
    for (engine::Node* child : node->getChildren()) {
        if (!child->isVisible()) continue;
        if (auto* label = dynamic_cast<engine::Label*>(child))
            if (label->getString() == text) return true;
        if (showsText(child, text)) return true;
    }
    return false;
}

bool isImage(const engine::Texture* texture, const std::string& image) {
    return texture && pathNames(texture->getPath(), image);
}

bool hasNormalImage(engine::Node* node, const std::string& image) {
    if (auto* item = dynamic_cast<engine::MenuItemImage*>(node))
        return item->getNormalImage() && isImage(item->getNormalImage()->getTexture(), image);
    if (auto* button = dynamic_cast<engine::ControlButton*>(node)) {
        engine::Scale9Sprite* normal = button->getBackgroundSpriteForState(engine::ControlState::NORMAL);
        return normal && isImage(normal->getTexture(), image);
    }
    return false;
}

}  // namespace

bool pathNames(const std::string& path, const std::string& file) {
    return path == file || (path.size() > file.size() &&
                            path.compare(path.size() - file.size(), file.size(), file) == 0 &&
                            path[path.size() - file.size() - 1] == '/');
}

engine::Node* findVisibleImage(engine::Node* root, const std::string& image) {
    if (!root || !root->isVisible()) return nullptr;
    if (auto* sprite = dynamic_cast<engine::Sprite*>(root))
        if (isImage(sprite->getTexture(), image)) return sprite;
    for (engine::Node* child : root->getChildren())
        if (engine::Node* found = findVisibleImage(child, image)) return found;
    return nullptr;
}

engine::Node* findButtonWithText(engine::Node* root, const std::string& text) {
    return topmost(root, [&](engine::Node* n) { return showsText(n, text); });
}

engine::Node* findButtonWithImage(engine::Node* root, const std::string& image) {
    return topmost(root, [&](engine::Node* n) { return hasNormalImage(n, image); });
}
