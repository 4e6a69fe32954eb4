#include "GameEntry.h"

#include "app/AppShell.h"

std::unique_ptr<engine::Application> createGameApplication() {
    return AppShell::createApplication();
}
