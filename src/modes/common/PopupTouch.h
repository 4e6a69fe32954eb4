#pragma once

namespace engine {
class Node;
}

// Claims every touch that begins on the node's scene, so nothing beneath a
// popup can be touched while it is shown; its own buttons still get theirs.
void swallowAllTouches(engine::Node* popup);
