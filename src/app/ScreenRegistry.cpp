/*
 * Maps each screen to a factory in a fixed array, with the enum value as the index. Setting,
 * testing and creating all go through the same slots.
 */
#include "app/ScreenRegistry.h"

#include <array>

#include "engine/base/Log.h"

namespace {

// Must match the number of Screen values: the index is not checked, so a fifth screen needs a
// fifth slot.
constexpr size_t kSlots = 4;

std::array<ScreenRegistry::Factory, kSlots>& slots() {
    static std::array<ScreenRegistry::Factory, kSlots> factories;
    return factories;
}

size_t slotOf(ScreenRegistry::Screen screen) {
    return static_cast<size_t>(screen);
}

}  // namespace

void ScreenRegistry::setFactory(Screen screen, Factory factory) {
    slots()[slotOf(screen)] = std::move(factory);
}

// Lets a caller test a slot without the log line that createScene() writes for an empty one.
bool ScreenRegistry::isOpen(Screen screen) {
    return static_cast<bool>(slots()[slotOf(screen)]);
}

engine::Scene* ScreenRegistry::createScene(Screen screen) {
    const Factory& factory = slots()[slotOf(screen)];
    if (!factory) {
        engine::log("%s is not part of this build yet", nameOf(screen));
        return nullptr;
    }
    return factory();
}

void ScreenRegistry::clear() {
    for (auto& factory : slots()) factory = nullptr;
}

const char* ScreenRegistry::nameOf(Screen screen) {
    // Has no default case, so compilers can warn when a new screen lacks a name.
    switch (screen) {
        case Screen::IdiomChain:
            return "the idiom chain (ChengyuJLPlay)";
        case Screen::PictureIdiom:
            return "the picture idiom (ChengyuCaiPlay)";
        case Screen::Quiz:
            return "the brain quiz (QozCaiPlay)";
        case Screen::Settings:
            return "the settings screen (AppSetting)";
    }
    return "a screen";
}
