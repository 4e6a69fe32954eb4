#pragma once

#include <string>

#include "engine/base/Color.h"
#include "support/TempDir.h"

namespace testsupport {

// A fresh resource folder for widget tests: FileUtils' resource root and
// writable folder point into a temporary folder, where pictures can be made
// by name. Image and font caches start empty.
class ScratchResources {
public:
    ScratchResources();
    ~ScratchResources();

    const std::string& root() const { return dir_.path(); }
    // Writes a solid PNG of w x h pixels under the root; returns its full path.
    std::string image(const std::string& name, int w, int h, const engine::Color4B& color);

private:
    TempDir dir_;
};

}  // namespace testsupport
