#pragma once

#include <string>
#include <vector>

#include "layoutcheck/ScreenFaults.h"

namespace testsupport {

// The running scene's layout faults (layoutcheck/ScreenFaults.h) at the two
// phone densities the game is looked at in, 540 and 1080 pixels wide,
// without repeats.
std::vector<std::string> layoutFaults();
std::vector<std::string> layoutFaults(int widthPixels);

// Not part of layoutFaults(): many screens' colours still fall short.
std::vector<std::string> contrastFaults(int widthPixels);

// Fails the running test for each fault, saying which picture it was in.
void expectCleanLayout(const std::string& where);

}  // namespace testsupport
