#pragma once

// Where the games' screens lead out of the mode: the hub replaces the
// running scene; the wallet hub is pushed over it.
class ModeNavigation {
public:
    static void replaceWithHub();
    // Pushes the wallet hub over the running scene.
    static void pushWalletHub();
    // The avatar and cash buttons of the three level-passed screens: in cash
    // mode the click sound, then the wallet hub; with cash mode off at the
    // tap, nothing at all (false).
    static bool openWalletHubFromPassScreen();
};
