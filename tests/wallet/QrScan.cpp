/*
 * Loads a picture, flattens it to 8-bit grey over white and lets zbar search it for QR codes only.
 * A file that cannot be loaded or converted gives an empty list, just as a picture without codes
 * does, so callers cannot tell the two apart.
 */
#include "wallet/QrScan.h"

#include <SDL.h>
#include <SDL_image.h>
#include <zbar.h>

#include <cstdlib>
#include <cstring>

namespace wallettest {

using namespace zbar;

std::vector<std::string> scanQrCodes(const std::string& picturePath) {
    std::vector<std::string> found;
    SDL_Surface* loaded = IMG_Load(picturePath.c_str());
    if (!loaded) return found;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return found;

    const int w = rgba->w, h = rgba->h;
    // zbar frees the grey plane with the image.
    auto* grey = static_cast<unsigned char*>(std::malloc(size_t(w) * h));
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by pitch, which may be larger than 4 * w.
        const auto* row = static_cast<const unsigned char*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = row + 4 * x;
            // Transparent pixels read as the white page they would lie on.
            const int a = p[3];
            // The weights add up to 1000, so white stays 255. Black at alpha 128 then becomes 255
            // * 127 / 255 = 127.
            const int lum = (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000;
            grey[y * w + x] = static_cast<unsigned char>((lum * a + 255 * (255 - a)) / 255);
        }
    }
    SDL_FreeSurface(rgba);

    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    // ZBAR_NONE addresses every symbology, so this must come before QR is switched on again.
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    zbar_image_t* image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, w, h);
    zbar_image_set_data(image, grey, size_t(w) * h, zbar_image_free_data);
    if (zbar_scan_image(scanner, image) > 0) {
        for (const zbar_symbol_t* s = zbar_image_first_symbol(image); s; s = zbar_symbol_next(s))
            if (zbar_symbol_get_type(s) == ZBAR_QRCODE) found.emplace_back(zbar_symbol_get_data(s));
    }
    // The symbols belong to the image, so their texts are copied out before this.
    zbar_image_destroy(image);
    zbar_image_scanner_destroy(scanner);
    return found;
}

}  // namespace wallettest
