#pragma once

#include <string>

#include "Canvas.h"

// Draws labels in the Simplified Chinese face of Noto Sans CJK. The font
// library is not thread-safe, so every call into it is serialised here.
class TextPainter {
public:
    // Finds the face named `family` in the collection at `fontPath`.
    static bool init(const std::string& fontPath, const std::string& family, std::string* error);
    static void shutdown();

    // Draws `text` centred on (cx, cy), as large as fits in maxW x maxH.
    static void draw(Canvas& canvas, const std::string& text, float cx, float cy, float maxW, float maxH,
                     const Rgba& colour, bool bold, const Rgba* shadow = nullptr);
};
