#pragma once

#include <string>

#include "Canvas.h"

// The colours of one palette name of the manifest: a light and a main tone for
// gradients, a dark tone for depth, the border and the ink of labels.
struct Palette {
    Rgba light, main, dark, border, ink;

    // Unknown names fall back to "cream" and return false.
    static bool byName(const std::string& name, Palette* out);
};
