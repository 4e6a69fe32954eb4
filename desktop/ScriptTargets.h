#pragma once

#include <string>

namespace engine {
class Node;
}

// What the script verbs taptext and tapimage aim at: the topmost visible,
// enabled button or menu item (the first a touch would reach) whose label
// shows the text, or whose normal picture is the named image. Null when
// there is none.
engine::Node* findButtonWithText(engine::Node* root, const std::string& text);
engine::Node* findButtonWithImage(engine::Node* root, const std::string& image);
// The first visible sprite (every ancestor visible too) that draws the named
// image, a resource name or a file whose path ends in "/" + image; null when none.
engine::Node* findVisibleImage(engine::Node* root, const std::string& image);
// Whether `path` names `file`: the same, or ending in "/" + file.
bool pathNames(const std::string& path, const std::string& file);
