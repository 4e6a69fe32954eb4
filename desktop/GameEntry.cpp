#include "GameEntry.h"

std::unique_ptr<engine::Application> createGameApplication() {
    // The game goes here, e.g. `return std::make_unique<AppDelegate>();`.
    return createDemoApplication();
}
