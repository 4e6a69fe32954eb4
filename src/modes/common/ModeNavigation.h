#pragma once

// Where the games' screens lead out of the mode: the hub replaces the
// running scene; the wallet hub is pushed over it.
class ModeNavigation {
public:
    static void replaceWithHub();
    // The avatar and cash buttons of the level-passed screens.
    static void pushWalletHub();
};
