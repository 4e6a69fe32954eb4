#pragma once

#include <memory>

#include "engine/base/Application.h"

// The one place where the desktop host meets the game: the application the
// host starts, the game's application shell.
std::unique_ptr<engine::Application> createGameApplication();

// The widget demo, reachable with --demo.
std::unique_ptr<engine::Application> createDemoApplication();
