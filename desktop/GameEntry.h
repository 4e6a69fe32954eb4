#pragma once

#include <memory>

#include "engine/base/Application.h"

// The one place where the desktop host meets the game: the application the
// host starts. Until the game's application class exists this returns the
// widget demo; the game replaces the body of createGameApplication() in
// GameEntry.cpp with its own application.
std::unique_ptr<engine::Application> createGameApplication();

// The widget demo, also reachable with --demo once the game is in.
std::unique_ptr<engine::Application> createDemoApplication();
