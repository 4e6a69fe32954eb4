#pragma once

#include <string>

#include "Canvas.h"
#include "Manifest.h"

// Draws one manifest entry in its style onto a canvas of the entry's size.
class ImageDrawer {
public:
    // False (with the reason) for an unknown style or colour.
    static bool draw(const ImageSpec& entry, Canvas& canvas, std::string* error);
    static bool knowsStyle(const std::string& style);
};
