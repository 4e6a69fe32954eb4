#include "render/PngDecode.h"

#include "render/ImageHeader.h"

#include <SDL.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace engine {
namespace {

void quietWarning(png_structp, png_const_charp) {}

// libpng does not allow its error handler to return, so this jumps to the setjmp in decodePngFile.
void fail(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

}  // namespace

SDL_Surface* decodePngFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return nullptr;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, fail, quietWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return nullptr;
    }
    // Set before the jump point: what the jump must free.
    SDL_Surface* volatile surface = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        if (surface) SDL_FreeSurface(surface);
        return nullptr;
    }
    png_init_io(png, file);
    // A header declaring more than any picture of ours fails here, before
    // its pixels are allocated.
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    // Whatever the file holds comes out as 8-bit B, G, R, A in memory: ARGB8888 words.
    png_set_expand(png);
    png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) png_longjmp(png, 1);
    surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(width), static_cast<int>(height), 32,
                                             SDL_PIXELFORMAT_ARGB8888);
    if (!surface) png_longjmp(png, 1);
    auto* pixels = static_cast<png_bytep>(surface->pixels);
    const size_t pitch = static_cast<size_t>(surface->pitch);
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, pixels + y * pitch, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return surface;
}

}  // namespace engine
