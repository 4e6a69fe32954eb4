#pragma once

#include <string>

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace content {

// Draws the pictures described in a picture file as PNG files. A picture is a
// plain background with emoji glyphs and simple shapes laid on it:
//
//   picture <relative file> <width> <height> <#rrggbb>
//   emoji <glyph> <centre x> <centre y> <height> [mirror]
//   disc <cx> <cy> <radius> <#rrggbb[aa]>
//   ring <cx> <cy> <radius> <thickness> <#rrggbb[aa]>
//   rect <x> <y> <w> <h> <#rrggbb[aa]>
//   line <x1> <y1> <x2> <y2> <thickness> <#rrggbb[aa]>
//   arrow <x1> <y1> <x2> <y2> <thickness> <#rrggbb[aa]>
//   tri <x1> <y1> <x2> <y2> <x3> <y3> <#rrggbb[aa]>
//
// Lines starting with "#" are comments.
class RebusPainter {
public:
    RebusPainter() = default;
    ~RebusPainter();
    RebusPainter(const RebusPainter&) = delete;
    RebusPainter& operator=(const RebusPainter&) = delete;

    bool open(const std::string& emojiFontPath, std::string& error);
    // Writes every picture of the file under outDir; returns how many, or -1 on an error.
    int paintFile(const std::string& specPath, const std::string& outDir, std::string& error);

private:
    bool save(SDL_Surface* canvas, const std::string& path, std::string& error);
    bool drawEmoji(SDL_Surface* canvas, const std::string& glyph, double cx, double cy, double height,
                   bool mirror, std::string& error);

    TTF_Font* font_ = nullptr;
};

}  // namespace content
