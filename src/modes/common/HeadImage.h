#pragma once

namespace engine {
class Node;
}

// The player's head on the avatar button of the level-passed screens: the
// WeChat head cut round by the button's mask when the player is bound and
// the file is there, else the default head.
class HeadImage {
public:
    // Replaces the image tagged imageTag on the button.
    static void show(engine::Node* button, int imageTag);
};
