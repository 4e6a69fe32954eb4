#pragma once

#include <string>

namespace testsupport {

// The folder in the build tree where tests leave pictures for people.
std::string testOutputDir();

// Writes a PNG of the running scene, drawn offscreen at the director's frame
// size, as testOutputDir()/name (".png" added when missing). Returns the
// path, empty on failure. For looking at, never for comparing; what must
// hold of every such screen (no text cut, over text or off its panel) is
// checked here too, at both phone densities (LayoutCheck.h).
std::string snapshot(const std::string& name);

}  // namespace testsupport
