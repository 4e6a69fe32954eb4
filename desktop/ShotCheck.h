#pragma once

#include <string>

// --layout-check FILE: the screen check run at each `shot` of a script, at the
// frame's width. Appends one line "SHOT: FAULT" per fault to FILE (emptied by
// the process's first call, so a run without faults leaves it empty). False
// when FILE cannot be written.
bool checkShotLayout(const std::string& reportFile, const std::string& shot, int widthPixels,
                     const std::string& resourceDir);
