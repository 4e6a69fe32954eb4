#include "RebusPainter.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace content {

namespace {

// The colour font only has bitmaps of this size.
constexpr int kEmojiStrike = 109;

// Opaque black unless set, so a colour given without alpha covers fully.
struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Writes the result only on success; on a wrong length, a missing "#" or a bad digit the caller's
// colour is untouched.
bool parseColour(const std::string& text, Rgba& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        return false;
    }
    unsigned value = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        char ch = text[i];
        int digit = std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0'
                    : (ch >= 'a' && ch <= 'f')                   ? ch - 'a' + 10
                    : (ch >= 'A' && ch <= 'F')                   ? ch - 'A' + 10
                                                                 : -1;
        if (digit < 0) {
            return false;
        }
        value = value * 16 + static_cast<unsigned>(digit);
    }
    if (text.size() == 7) {
        // Six digits get an opaque alpha appended, so both forms unpack alike: "#ff8000" gives
        // 0xff8000 and then 0xff8000ff.
        value = value << 8 | 0xff;
    }
    out = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
           static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    return true;
}

// Blends a colour into one pixel of an ARGB8888 surface with the given coverage (0..1).
void blend(SDL_Surface* s, int x, int y, Rgba c, double coverage) {
    // The shape loops do not clip their boxes, so this test is what keeps writes inside the
    // surface.
    if (x < 0 || y < 0 || x >= s->w || y >= s->h || coverage <= 0) {
        return;
    }
    auto* px = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch) + x;
    // Coverage and colour alpha multiply: half an edge pixel of a half transparent colour counts
    // for about a quarter.
    double a = std::min(1.0, coverage) * c.a / 255.0;
    uint32_t d = *px;
    // Adding 0.5 rounds to the nearest value. White under black with alpha 128 gives 255 * 127/255
    // = 127.
    auto mix = [a](uint32_t dst, uint8_t src) {
        return static_cast<uint32_t>(dst * (1 - a) + src * a + 0.5);
    };
    // The alpha already in the pixel is ignored and written back as 0xff, so the canvas stays
    // opaque.
    uint32_t r = mix((d >> 16) & 0xff, c.r), g = mix((d >> 8) & 0xff, c.g), b = mix(d & 0xff, c.b);
    *px = 0xff000000u | r << 16 | g << 8 | b;
}

// Coverage of a shape given as a signed distance (negative inside), one pixel of soft edge.
double edge(double distance) {
    // Exactly on the outline the coverage is 0.5; half a pixel inside it reaches 1 and half a
    // pixel outside it reaches 0.
    return std::clamp(0.5 - distance, 0.0, 1.0);
}

// The box is a pixel larger than the radius on each side to leave room for the soft edge.
// Distances are measured from pixel centres, hence the 0.5.
void fillDisc(SDL_Surface* s, double cx, double cy, double r, Rgba c) {
    for (int y = static_cast<int>(cy - r - 1); y <= cy + r + 1; ++y) {
        for (int x = static_cast<int>(cx - r - 1); x <= cx + r + 1; ++x) {
            blend(s, x, y, c, edge(std::hypot(x + 0.5 - cx, y + 0.5 - cy) - r));
        }
    }
}

void strokeRing(SDL_Surface* s, double cx, double cy, double r, double t, Rgba c) {
    for (int y = static_cast<int>(cy - r - t); y <= cy + r + t; ++y) {
        for (int x = static_cast<int>(cx - r - t); x <= cx + r + t; ++x) {
            // Distance to the centre line of the ring less half the thickness: with r 20 and t 4,
            // a pixel 21 from the centre gives 1 - 2 = -1, inside.
            double d = std::fabs(std::hypot(x + 0.5 - cx, y + 0.5 - cy) - r) - t / 2;
            blend(s, x, y, c, edge(d));
        }
    }
}

// Edges are hard because each visited pixel gets full coverage: x0 10 and w 3 fill columns 10, 11
// and 12.
void fillRect(SDL_Surface* s, double x0, double y0, double w, double h, Rgba c) {
    for (int y = static_cast<int>(y0); y < y0 + h; ++y) {
        for (int x = static_cast<int>(x0); x < x0 + w; ++x) {
            blend(s, x, y, c, 1.0);
        }
    }
}

void strokeLine(SDL_Surface* s, double x1, double y1, double x2, double y2, double t, Rgba c) {
    double dx = x2 - x1, dy = y2 - y1, len2 = dx * dx + dy * dy;
    int minX = static_cast<int>(std::min(x1, x2) - t), maxX = static_cast<int>(std::max(x1, x2) + t);
    int minY = static_cast<int>(std::min(y1, y2) - t), maxY = static_cast<int>(std::max(y1, y2) + t);
    for (int y = minY; y <= maxY; ++y) {
        for (int x = minX; x <= maxX; ++x) {
            double px = x + 0.5, py = y + 0.5;
            // Position of the nearest point along the segment, 0 at the start and 1 at the end.
            // Clamping rounds the ends; a segment of no length keeps 0 and so draws a dot.
            double k = len2 > 0 ? std::clamp(((px - x1) * dx + (py - y1) * dy) / len2, 0.0, 1.0) : 0;
            double d = std::hypot(px - (x1 + k * dx), py - (y1 + k * dy)) - t / 2;
            blend(s, x, y, c, edge(d));
        }
    }
}

// Signed distance to the nearest edge, negative inside; the corners may come in either turn.
void fillTriangle(SDL_Surface* s, const double* x, const double* y, Rgba c) {
    double turn = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
    if (turn == 0) {
        return;
    }
    double sign = turn > 0 ? 1.0 : -1.0;
    int minX = static_cast<int>(std::min({x[0], x[1], x[2]}) - 1);
    int maxX = static_cast<int>(std::max({x[0], x[1], x[2]}) + 1);
    int minY = static_cast<int>(std::min({y[0], y[1], y[2]}) - 1);
    int maxY = static_cast<int>(std::max({y[0], y[1], y[2]}) + 1);
    for (int py = minY; py <= maxY; ++py) {
        for (int px = minX; px <= maxX; ++px) {
            double cx = px + 0.5, cy = py + 0.5, d = -1e9;
            for (int i = 0; i < 3; ++i) {
                int j = (i + 1) % 3;
                double ex = x[j] - x[i], ey = y[j] - y[i];
                double cross = ex * (cy - y[i]) - ey * (cx - x[i]);
                d = std::max(d, -sign * cross / std::hypot(ex, ey));
            }
            blend(s, px, py, c, edge(d));
        }
    }
}

void strokeArrow(SDL_Surface* s, double x1, double y1, double x2, double y2, double t, Rgba c) {
    strokeLine(s, x1, y1, x2, y2, t, c);
    double angle = std::atan2(y2 - y1, x2 - x1), head = t * 3.5;
    for (double side : {-1.0, 1.0}) {
        // Each stroke runs back from the tip, half a radian to either side of the shaft.
        double a = angle + M_PI + side * 0.5;
        strokeLine(s, x2, y2, x2 + head * std::cos(a), y2 + head * std::sin(a), t, c);
    }
}

}  // namespace

// A set font means that open succeeded and its TTF_Init is still outstanding; a failed open has
// already balanced its own.
RebusPainter::~RebusPainter() {
    if (font_) {
        TTF_CloseFont(font_);
        TTF_Quit();
    }
}

bool RebusPainter::open(const std::string& emojiFontPath, std::string& error) {
    if (TTF_Init() != 0) {
        error = TTF_GetError();
        return false;
    }
    font_ = TTF_OpenFont(emojiFontPath.c_str(), kEmojiStrike);
    if (!font_) {
        error = emojiFontPath + ": " + TTF_GetError();
        TTF_Quit();
        return false;
    }
    return true;
}

bool RebusPainter::drawEmoji(SDL_Surface* canvas, const std::string& glyph, double cx, double cy,
                             double height, bool mirror, std::string& error) {
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font_, glyph.c_str(), SDL_Color{0, 0, 0, 255});
    if (!rendered) {
        error = "emoji " + glyph + ": " + TTF_GetError();
        return false;
    }
    SDL_Surface* src = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!src) {
        error = SDL_GetError();
        return false;
    }
    // Width follows the same factor as height, so a 136x128 glyph drawn 64 high becomes 68x64. At
    // least one pixel is kept each way.
    double scale = height / src->h;
    int w = std::max(1, static_cast<int>(std::lround(src->w * scale)));
    int h = std::max(1, static_cast<int>(std::lround(src->h * scale)));
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_SoftStretchLinear(src, nullptr, scaled, nullptr);
    SDL_FreeSurface(src);
    int left = static_cast<int>(std::lround(cx - w / 2.0));
    int top = static_cast<int>(std::lround(cy - h / 2.0));
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(scaled->pixels) + y * scaled->pitch);
        for (int x = 0; x < w; ++x) {
            // Mirroring reads the row from its far end; with w 68, column 0 takes pixel 67.
            uint32_t p = row[mirror ? w - 1 - x : x];
            Rgba c{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p), 255};
            // The glyph's alpha goes in as coverage while the colour itself stays opaque, so it is
            // applied just once.
            blend(canvas, left + x, top + y, c, (p >> 24) / 255.0);
        }
    }
    SDL_FreeSurface(scaled);
    return true;
}

bool RebusPainter::save(SDL_Surface* canvas, const std::string& path, std::string& error) {
    std::error_code ec;
    // The target may name subfolders. An error here is not reported by itself, since the save
    // below then fails.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Writing beside the target and renaming keeps a half-written PNG from appearing under the
    // final name.
    std::string temp = path + ".part";
    if (IMG_SavePNG(canvas, temp.c_str()) != 0) {
        error = path + ": " + IMG_GetError();
        return false;
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        error = path + ": " + ec.message();
        return false;
    }
    return true;
}

int RebusPainter::paintFile(const std::string& specPath, const std::string& outDir, std::string& error) {
    std::ifstream in(specPath);
    if (!in) {
        error = specPath + ": cannot be read";
        return -1;
    }
    SDL_Surface* canvas = nullptr;
    std::string target;
    int written = 0;
    auto flush = [&]() {
        bool ok = true;
        if (canvas) {
            ok = save(canvas, outDir + "/" + target, error);
            written += ok ? 1 : 0;
            SDL_FreeSurface(canvas);
            canvas = nullptr;
        }
        return ok;
    };
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream words(line);
        std::string verb;
        if (!(words >> verb) || verb[0] == '#') {
            continue;
        }
        auto fail = [&](const std::string& why) {
            error = specPath + ":" + std::to_string(lineNo) + ": " + why;
            if (canvas) {
                SDL_FreeSurface(canvas);
            }
            return -1;
        };
        if (verb == "picture") {
            if (!flush()) {
                return -1;
            }
            int w = 0, h = 0;
            std::string colour;
            Rgba bg;
            if (!(words >> target >> w >> h >> colour) || w <= 0 || h <= 0 || !parseColour(colour, bg)) {
                return fail("picture needs a file, a size and a colour");
            }
            canvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
            SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, bg.r, bg.g, bg.b, 255));
            continue;
        }
        if (!canvas) {
            return fail("drawing before the first picture line");
        }
        std::string colour, extra;
        Rgba c;
        double a = 0, b = 0, d = 0, e = 0, f = 0;
        if (verb == "emoji") {
            std::string glyph;
            if (!(words >> glyph >> a >> b >> d)) {
                return fail("emoji needs a glyph, a centre and a height");
            }
            words >> extra;
            if (!drawEmoji(canvas, glyph, a, b, d, extra == "mirror", error)) {
                return fail(error);
            }
        } else if (verb == "disc" && words >> a >> b >> d >> colour && parseColour(colour, c)) {
            fillDisc(canvas, a, b, d, c);
        } else if (verb == "ring" && words >> a >> b >> d >> e >> colour && parseColour(colour, c)) {
            strokeRing(canvas, a, b, d, e, c);
        } else if (verb == "rect" && words >> a >> b >> d >> e >> colour && parseColour(colour, c)) {
            fillRect(canvas, a, b, d, e, c);
        } else if (verb == "tri") {
            double x[3] = {}, y[3] = {};
            if (!(words >> x[0] >> y[0] >> x[1] >> y[1] >> x[2] >> y[2] >> colour) || !parseColour(colour, c)) {
                return fail("tri needs three corners and a colour");
            }
            fillTriangle(canvas, x, y, c);
        } else if ((verb == "line" || verb == "arrow") && words >> a >> b >> d >> e >> f >> colour &&
                   parseColour(colour, c)) {
            (verb == "line" ? strokeLine : strokeArrow)(canvas, a, b, d, e, f, c);
        } else {
            return fail("cannot read \"" + line + "\"");
        }
    }
    return flush() ? written : -1;
}

}  // namespace content
