#include "QrPainter.h"

#include <qrencode.h>

#include <memory>

bool QrPainter::draw(const std::string& text, Canvas& canvas, const Rgba& ink, std::string* error) {
    if (text.empty()) {
        *error = "nothing to encode: the label is empty";
        return false;
    }
    // Version 0 lets the encoder pick the smallest symbol that holds the text.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code) {
        *error = "cannot encode \"" + text + "\" as a QR code";
        return false;
    }
    const int modules = code->width + 2 * kQuietModules;
    const int side = std::min(canvas.width(), canvas.height());
    // Whole pixels per module keep every module edge sharp for scanners.
    const int pixels = side / modules;
    if (pixels < 1) {
        *error = "a QR code of " + std::to_string(modules) + " modules does not fit " + std::to_string(side) +
                 " pixels";
        return false;
    }
    const int left = (canvas.width() - code->width * pixels) / 2;
    const int top = (canvas.height() - code->width * pixels) / 2;
    const Rgba white{255, 255, 255, 1};
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) canvas.blend(x, y, white, 1.f);
    for (int j = 0; j < code->width; ++j)
        for (int i = 0; i < code->width; ++i) {
            // Bit 0 of each byte is the module's colour; the others are the encoder's bookkeeping.
            if (!(code->data[j * code->width + i] & 1)) continue;
            for (int y = top + j * pixels; y < top + (j + 1) * pixels; ++y)
                for (int x = left + i * pixels; x < left + (i + 1) * pixels; ++x)
                    canvas.blend(x, y, ink, 1.f);
        }
    return true;
}
