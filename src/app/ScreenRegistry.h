#pragma once

#include <functional>

namespace engine {
class Scene;
}

// The screens that the hub opens and that are built elsewhere in the game:
// one slot each, filled in AppShell's launch (the library is static, so
// nothing may count on registering itself). A slot left empty opens nothing
// and says so in the log.
class ScreenRegistry {
public:
    enum class Screen { IdiomChain, PictureIdiom, Quiz, Settings };
    using Factory = std::function<engine::Scene*()>;

    // An empty factory closes the slot again.
    static void setFactory(Screen screen, Factory factory);
    static bool isOpen(Screen screen);
    // A new scene of the screen; null, with one log line, when the slot is empty.
    static engine::Scene* createScene(Screen screen);
    // Empties every slot.
    static void clear();

    static const char* nameOf(Screen screen);
};
