/*
 * Renders UTF-8 labels with SDL_ttf and blends them onto a canvas, fitted to a box. init selects a
 * face by family name and has to succeed before draw is used. draw measures the text at a probe
 * size, scales that to the box, renders in white and uses the result only as a coverage mask for
 * the wanted colour. The font cache, path and face index are shared under one mutex; blending runs
 * outside it, on the caller's own surface.
 */
#include "TextPainter.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <mutex>

namespace {

std::mutex fontMutex;
std::string fontFile;
long faceIndex = -1;
// Open fonts by point size, owned here until shutdown. A failed open is stored as null, so that
// size is not tried again.
std::map<int, TTF_Font*> fonts;

// Call with fontMutex held, since this reads and changes the shared cache.
TTF_Font* fontOfSize(int size) {
    auto it = fonts.find(size);
    if (it != fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFontIndex(fontFile.c_str(), size, faceIndex);
    fonts[size] = f;
    return f;
}

void composite(Canvas& canvas, SDL_Surface* s, int left, int top, const Rgba& colour) {
    const auto* row0 = static_cast<const uint8_t*>(s->pixels);
    for (int y = 0; y < s->h; ++y) {
        int cy = top + y;
        if (cy < 0 || cy >= canvas.height()) continue;
        const auto* row = reinterpret_cast<const uint32_t*>(row0 + size_t(y) * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            int cx = left + x;
            if (cx < 0 || cx >= canvas.width()) continue;
            // ARGB8888 keeps alpha in the top byte; the white in the lower three is ignored.
            float a = float(row[x] >> 24) / 255.f;
            if (a > 0.f) canvas.blend(cx, cy, colour, a);
        }
    }
}

}  // namespace

bool TextPainter::init(const std::string& fontPath, const std::string& family, std::string* error) {
    std::lock_guard<std::mutex> lock(fontMutex);
    if (!TTF_WasInit() && TTF_Init() != 0) {
        *error = std::string("TTF_Init: ") + TTF_GetError();
        return false;
    }
    TTF_Font* first = TTF_OpenFontIndex(fontPath.c_str(), 16, 0);
    if (!first) {
        *error = "cannot open " + fontPath + ": " + TTF_GetError();
        return false;
    }
    long faces = TTF_FontFaces(first);
    TTF_CloseFont(first);
    // Takes the first face whose family name matches exactly; a face that does not open is
    // skipped.
    for (long i = 0; i < faces && faceIndex < 0; ++i) {
        TTF_Font* f = TTF_OpenFontIndex(fontPath.c_str(), 16, i);
        if (!f) continue;
        const char* name = TTF_FontFaceFamilyName(f);
        if (name && family == name) faceIndex = i;
        TTF_CloseFont(f);
    }
    if (faceIndex < 0) {
        *error = "no face '" + family + "' in " + fontPath;
        return false;
    }
    fontFile = fontPath;
    return true;
}

void TextPainter::shutdown() {
    std::lock_guard<std::mutex> lock(fontMutex);
    // Fonts have to be closed before TTF_Quit, while the library is still up.
    for (auto& entry : fonts)
        if (entry.second) TTF_CloseFont(entry.second);
    fonts.clear();
    TTF_Quit();
}

void TextPainter::draw(Canvas& canvas, const std::string& text, float cx, float cy, float maxW, float maxH,
                       const Rgba& colour, bool bold, const Rgba* shadow) {
    if (text.empty() || maxW < 2 || maxH < 2) return;
    SDL_Surface* surface = nullptr;
    {
        std::lock_guard<std::mutex> lock(fontMutex);
        const int probeSize = 64;
        TTF_Font* probe = fontOfSize(probeSize);
        if (!probe) return;
        // Cached fonts are shared between calls, so the style is set each time; the previous label
        // may have left it bold.
        TTF_SetFontStyle(probe, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
        int tw = 0, th = 0;
        if (TTF_SizeUTF8(probe, text.c_str(), &tw, &th) != 0 || tw <= 0 || th <= 0) return;
        // Noto's line box is taller than its glyphs, so let it overhang a little.
        float scale = std::min(maxW / tw, maxH * 1.25f / th);
        // Rounding down to an even size lets similar labels share a font. Text probed at 200 x 90
        // for a 100 x 40 box gives min(0.5, 50 / 90) = 0.5, hence size 32.
        int size = std::max(6, int(probeSize * scale) / 2 * 2);
        TTF_Font* font = fontOfSize(size);
        if (!font) return;
        TTF_SetFontStyle(font, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
        surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
        // composite reads 32-bit pixels with alpha on top, so other layouts are converted. A
        // failed conversion leaves null, which is caught below.
        if (surface && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
            SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(surface);
            surface = converted;
        }
    }
    if (!surface) return;
    int left = int(std::lround(cx - surface->w / 2.f)), top = int(std::lround(cy - surface->h / 2.f));
    // The shadow goes first so that the text covers it. Its offset grows with the text: a surface
    // 72 pixels high moves it 3 down and 1 right.
    if (shadow) {
        int off = std::max(1, surface->h / 24);
        composite(canvas, surface, left + off / 2, top + off, *shadow);
    }
    composite(canvas, surface, left, top, colour);
    SDL_FreeSurface(surface);
}
