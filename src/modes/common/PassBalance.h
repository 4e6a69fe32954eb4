#pragma once

namespace engine {
class Node;
}

// The coin header of the level-passed screens.
class PassBalance {
public:
    // Shows or hides the cash button inside the coin background by the cash
    // button switch, and writes the stored coin count into the balance label.
    static void refresh(engine::Node* screen, int coinBgTag, int cashTag, int balanceTag);
};
