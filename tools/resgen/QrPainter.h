#pragma once

#include <string>

#include "Canvas.h"

// A real, scannable QR code: the text at error-correction level M, modules of
// whole pixels, the four-module quiet zone, dark ink on white, centred on an
// opaque white canvas.
class QrPainter {
public:
    // False (with the reason) when the text is empty or does not fit the canvas.
    static bool draw(const std::string& text, Canvas& canvas, const Rgba& ink, std::string* error);

    static constexpr int kQuietModules = 4;
};
