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
