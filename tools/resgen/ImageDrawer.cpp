#include "ImageDrawer.h"

#include <cstdint>
#include <functional>
#include <map>

#include "PanelArea.h"
#include "Palette.h"
#include "QrPainter.h"
#include "Shapes.h"
#include "TextPainter.h"

namespace {

using shapes::Point;
constexpr float kPi = 3.14159265358979f;

// W and H are the canvas size, S the shorter side, cx and cy the centre. The canvas and the spec
// are held by reference, so a copied Ctx still paints on the same picture, and both must outlive
// it. draw() and drawBack() fill the fields by position, so a new or moved field has to be matched
// there.
struct Ctx {
    Canvas& c;
    const ImageSpec& entry;
    Palette pal;
    float W, H, S, cx, cy;
    int frame;      // trailing number of the name (animation frames, digits)
    uint32_t seed;  // stable per name, for scattered decoration
    bool pressed;
};

// 32-bit FNV-1a: each byte is xored in, then multiplied, with unsigned wrap-around. Changing it,
// or renaming an image, moves the dots in its background.
uint32_t hashName(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char ch : s) h = (h ^ ch) * 16777619u;
    return h;
}

// A linear congruential step that updates the caller's state. The low 8 bits are dropped and the
// remaining 24 fit a float exactly, so the result is at least 0 and below 1.
float rand01(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return float(state >> 8) / float(1u << 24);
}

// Skips the extension and reads the digits just before it: "coin_12.png" gives 12, "coin.png"
// gives 0. The digits must fit an int, or std::stoi throws.
int trailingNumber(const std::string& name) {
    size_t dot = name.rfind('.');
    size_t end = dot == std::string::npos ? name.size() : dot, begin = end;
    while (begin > 0 && isdigit(static_cast<unsigned char>(name[begin - 1]))) --begin;
    return begin < end ? std::stoi(name.substr(begin, end - begin)) : 0;
}

const Rgba kWhite{255, 255, 255, 1}, kInkShadow{90, 40, 0, 0.45f};

void text(Ctx& k, const std::string& s, float x, float y, float w, float h, const Rgba& colour, bool shadow) {
    Rgba dark = k.pal.dark.scaled(0.7f).withAlpha(0.55f);
    TextPainter::draw(k.c, s, x, y, w, h, colour, true, shadow ? &dark : nullptr);
}

// Rounded body with a soft drop shadow, a gradient, a border and an inner rim.
void body(Ctx& k, float x0, float y0, float x1, float y1, float r, const Rgba& top, const Rgba& bottom,
          const Rgba& border, float borderW, bool dropShadow) {
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hw = (x1 - x0) / 2, hh = (y1 - y0) / 2;
    if (dropShadow) {
        // With S = 500 the shadow drops 6 pixels and its edge ramp is 10 wide. Coverage reaches 0
        // half a ramp outside the shape, so the half sizes shrink by soft / 2 and the fade ends
        // level with the body's sides.
        float off = std::max(2.f, 0.012f * k.S), soft = std::max(3.f, 0.02f * k.S);
        k.c.fill(
            x0, y0, x1, y1 + off,
            [&](float x, float y) {
                return shapes::roundRect(x, y, cx, cy + off, hw - soft / 2, hh - soft / 2, r);
            },
            Solid{{60, 30, 0, 0.28f}}, soft);
    }
    auto shape = [&](float x, float y) { return shapes::roundRect(x, y, cx, cy, hw, hh, r); };
    k.c.fill(x0, y0, x1, y1, shape, Gradient{top, bottom, y0, y1});
    k.c.fill(
        x0, y0, x1, y1, [&](float x, float y) { return shapes::innerStroke(shape(x, y), borderW); },
        Solid{border});
    // The rim lies 1.6 border widths in from the body's edge: a border of 10 gives an inset of 16
    // and a rim width of 4. The corner radius shrinks by the same inset and stops at 0.
    float rim = std::max(1.5f, borderW * 0.4f);
    k.c.fill(
        x0, y0, x1, y1,
        [&](float x, float y) {
            return shapes::innerStroke(
                shapes::roundRect(x, y, cx, cy, hw - borderW * 1.6f, hh - borderW * 1.6f,
                                  std::max(0.f, r - borderW * 1.6f)),
                rim);
        },
        Solid{kWhite.withAlpha(0.45f)});
}

void star(Ctx& k, float cx, float cy, float outer, const Rgba& colour) {
    float inner = outer * 0.42f;
    std::vector<Point> in(5), out(5);
    for (int i = 0; i < 5; ++i) {
        float a = -kPi / 2 + i * 2 * kPi / 5;
        out[i] = {cx + outer * std::cos(a), cy + outer * std::sin(a)};
        float b = a + kPi / 5;
        in[i] = {cx + inner * std::cos(b), cy + inner * std::sin(b)};
    }
    auto sdf = [&](float x, float y) {
        // A star is not convex, so it is built as a union: the pentagon of inner points and five
        // tips, joined by taking the smallest distance. (i + 4) % 5 is the inner point before tip
        // i, wrapping from 0 to 4.
        float d = shapes::convex(x, y, in);
        for (int i = 0; i < 5; ++i) d = std::min(d, shapes::convex(x, y, {in[(i + 4) % 5], out[i], in[i]}));
        return d;
    };
    k.c.fill(cx - outer, cy - outer, cx + outer, cy + outer, sdf, Solid{colour});
}

// A face-on coin of radius r; `squeeze` narrows it to show it turning.
void coinAt(Ctx& k, float cx, float cy, float r, float squeeze, bool back, const std::string& mark) {
    Palette gold;
    Palette::byName("gold", &gold);
    float rx = r * squeeze;
    auto face = [&](float x, float y) { return shapes::ellipse(x, y, cx, cy, rx, r); };
    k.c.fill(cx - rx, cy - r, cx + rx, cy + r, face,
             Gradient{back ? gold.main : gold.light, back ? gold.dark : gold.main, cy - r, cy + r});
    k.c.fill(
        cx - rx, cy - r, cx + rx, cy + r,
        [&](float x, float y) { return shapes::innerStroke(face(x, y), std::max(1.5f, 0.12f * r)); },
        Solid{gold.dark});
    // A coin turned nearly edge-on keeps just its face and rim; the inner ring, mark and shine
    // would crowd together there.
    if (squeeze > 0.35f) {
        k.c.fill(
            cx - rx, cy - r, cx + rx, cy + r,
            [&](float x, float y) {
                // Taking the absolute distance and subtracting a half-width leaves a line along
                // the ellipse: for r = 50 that is 1.5 to each side, 3 pixels in all. Other rings
                // below are made the same way.
                return std::fabs(shapes::ellipse(x, y, cx, cy, rx * 0.72f, r * 0.72f)) -
                       std::max(0.8f, 0.03f * r);
            },
            Solid{gold.dark.withAlpha(0.6f)});
        // A mark needs room, so at a radius of 30 or less, or with no mark, a small block is
        // painted in the middle instead.
        if (!mark.empty() && r > 30) {
            text(k, mark, cx, cy, rx * 1.0f, r * 0.9f, gold.dark, false);
        } else {
            float hs = 0.22f * r;
            k.c.fill(
                cx - hs * squeeze - 1, cy - hs - 1, cx + hs * squeeze + 1, cy + hs + 1,
                [&](float x, float y) {
                    return shapes::roundRect(x, y, cx, cy, hs * squeeze, hs, hs * 0.2f);
                },
                Solid{gold.dark.withAlpha(back ? 0.5f : 0.85f)});
        }
        // Shine on the upper left.
        k.c.fill(
            cx - rx, cy - r, cx, cy,
            [&](float x, float y) {
                return shapes::ellipse(x, y, cx - 0.35f * rx, cy - 0.45f * r, 0.22f * rx, 0.12f * r);
            },
            Solid{kWhite.withAlpha(back ? 0.25f : 0.6f)});
    }
}

void rays(Ctx& k, float cx, float cy, float radius, int count, const Rgba& colour) {
    k.c.fill(
        0, 0, k.W, k.H,
        [&](float x, float y) {
            float dx = x - cx, dy = y - cy, d = std::hypot(dx, dy);
            // The angle counted in beam periods; its fraction f runs from 0 to 1 across each. The
            // beam is where f lies between 0.25 and 0.75, so with count = 18 a period is 20
            // degrees and a beam 10.
            float a = std::atan2(dy, dx) / (2 * kPi) * count;
            float f = a - std::floor(a);
            // Multiplying by the period's angle and the distance turns the fraction into pixels,
            // which keeps the anti-aliased edge equally sharp near and far. The floor of 1 keeps
            // the value from collapsing to 0 at the centre.
            float edge = (std::fabs(f - 0.5f) - 0.25f) * (2 * kPi / count) * std::max(d, 1.f);
            return std::max(edge, d - radius);
        },
        [&](float x, float y) {
            float d = std::hypot(x - cx, y - cy);
            return colour.withAlpha(colour.a * std::clamp(1.f - d / radius, 0.f, 1.f));
        });
}

// 3 percent of the shorter side, but at least 3 pixels: S = 500 gives 15, S = 64 gives 3.
float margin(const Ctx& k) {
    return std::max(3.f, 0.03f * k.S);
}

// The panel styles' body, where texts stand (PanelArea).
PanelBody bodyOf(const Ctx& k) {
    PanelBody b;
    panelBody(k.entry, &b);
    return b;
}

void panelBodyDraw(Ctx& k, const PanelBody& b, bool dropShadow) {
    body(k, b.x0, b.y0, b.x1, b.y1, b.radius, k.pal.light, k.pal.main, k.pal.border, b.border, dropShadow);
}

// --- styles ---------------------------------------------------------------

void drawBackground(Ctx& k) {
    // A constant distance of -1 counts as well inside, so each pixel gets full coverage and the
    // gradient fills the whole canvas. drawDivider() does the same.
    k.c.fill(
        0, 0, k.W, k.H, [](float, float) { return -1.f; }, Gradient{k.pal.light, k.pal.main, 0, k.H});
    uint32_t st = k.seed;
    for (int i = 0; i < 14; ++i) {
        // The draws must stay in this order, x, y, radius, then alpha, since each advances the
        // state; an added or removed one shifts the dots that follow. Radii run from 0.04 to 0.18
        // of the width.
        float x = rand01(st) * k.W, y = rand01(st) * k.H, r = (0.04f + 0.14f * rand01(st)) * k.W;
        float a = 0.10f + 0.18f * rand01(st);
        k.c.fill(
            x - r, y - r, x + r, y + r, [&](float px, float py) { return shapes::circle(px, py, x, y, r); },
            Solid{kWhite.withAlpha(a)}, r * 0.3f);
    }
    // Soft hills along the bottom.
    float r = 0.9f * k.W;
    // A huge circle centred below the picture shows just its top. With W = 1000, r is 900 and the
    // centre 558 under the bottom edge, so the hill rises 342 pixels; the second, 630 under, rises
    // 270. The box stops both at about 0.3 of the height.
    k.c.fill(
        0, k.H - 0.3f * k.H, k.W, k.H,
        [&](float x, float y) { return shapes::circle(x, y, 0.25f * k.W, k.H + 0.62f * r, r); },
        Solid{k.pal.dark.withAlpha(0.35f)}, 4);
    k.c.fill(
        0, k.H - 0.3f * k.H, k.W, k.H,
        [&](float x, float y) { return shapes::circle(x, y, 0.9f * k.W, k.H + 0.7f * r, r); },
        Solid{k.pal.dark.withAlpha(0.45f)}, 4);
}

void drawPanel(Ctx& k) {
    panelBodyDraw(k, bodyOf(k), true);
    if (!k.entry.label.empty()) {
        text(k, k.entry.label, k.cx, 0.26f * k.H, 0.8f * k.W, 0.1f * k.H, k.pal.ink, false);
        Palette gold;
        Palette::byName("gold", &gold);
        for (int i = 0; i < 5; ++i)
            star(k, k.cx + (i - 2) * 0.13f * k.W, 0.42f * k.H, 0.05f * k.W, gold.main);
    }
}

// A list panel that a table covers exactly: drawn to its edges with a thin border and small
// corners, so the rows' texts stay inside it.
void drawListPanel(Ctx& k) {
    panelBodyDraw(k, bodyOf(k), false);
}

// A panel whose lower part is a red band, for white texts at its foot (the QR popup's steps).
void drawFootPanel(Ctx& k) {
    const PanelBody b = bodyOf(k);
    float bw = b.border * 1.6f, r = b.radius;
    float x0 = b.x0, y0 = b.y0, x1 = b.x1, y1 = b.y1, top = 0.7f * k.H;
    panelBodyDraw(k, b, true);
    Palette red;
    Palette::byName("red", &red);
    k.c.fill(
        x0, top, x1, y1,
        [&](float x, float y) {
            float d = shapes::roundRect(x, y, (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - bw, (y1 - y0) / 2 - bw,
                                        std::max(0.f, r - bw));
            return std::max(d, top - y);
        },
        Gradient{red.light, red.main, top, y1});
}

// A panel whose texts start below its top quarter: the title rides in that band.
void drawTitlePanel(Ctx& k) {
    panelBodyDraw(k, bodyOf(k), true);
    Palette red, gold;
    Palette::byName("red", &red);
    Palette::byName("gold", &gold);
    float y0 = 0.05f * k.H, y1 = 0.17f * k.H;
    Ctx band = k;
    band.pal = red;
    body(band, 0.22f * k.W, y0, 0.78f * k.W, y1, 0.3f * (y1 - y0), red.light, red.main, gold.light,
         std::max(2.f, 0.06f * (y1 - y0)), false);
    star(k, 0.17f * k.W, (y0 + y1) / 2, 0.35f * (y1 - y0), gold.main);
    star(k, 0.83f * k.W, (y0 + y1) / 2, 0.35f * (y1 - y0), gold.main);
    Rgba shade = red.dark.withAlpha(0.7f);
    TextPainter::draw(k.c, k.entry.label, k.cx, (y0 + y1) / 2, 0.46f * k.W, 0.6f * (y1 - y0), kWhite, true,
                      &shade);
}

// Fills the band [top, foot) of a panel body inside its rim, for a text
// that needs a ground of its own.
void innerBand(Ctx& k, const PanelBody& b, float top, float foot, const Rgba& colour) {
    const float in = b.border * 1.6f;
    auto inside = [&](float x, float y) {
        return shapes::roundRect(x, y, k.cx, (b.y0 + b.y1) / 2, (b.x1 - b.x0) / 2 - in, (b.y1 - b.y0) / 2 - in,
                                 std::max(0.f, b.radius - in));
    };
    k.c.fill(b.x0, top, b.x1, foot,
             [&](float x, float y) { return std::max(inside(x, y), std::max(top - y, y - foot)); },
             Solid{colour});
}

// Grounds that carry the screens' fixed text colours at 4.5:1: white on the
// deep ones, brown (154,94,0) on the pale one, the pale grey (196,176,145)
// and the orange (253,152,2) on the darkest.
const Rgba kDeepBrown{128, 72, 0, 1};
const Rgba kDeepRed{150, 20, 10, 1};
const Rgba kMaroon{96, 10, 6, 1};
const Rgba kPaleCream{255, 246, 214, 1};
const Rgba kNight{70, 45, 20, 1};

// A day or check-in item card: its white caption on a deep band along the
// top, its brown coins on a pale band along the foot.
void drawBandCard(Ctx& k) {
    const PanelBody b = bodyOf(k);
    panelBodyDraw(k, b, true);
    innerBand(k, b, b.y0, 0.26f * k.H, k.entry.colour == "red" ? kDeepRed : kDeepBrown);
    innerBand(k, b, 0.74f * k.H, b.y1, kPaleCream);
}

// A coin popup's panel: deep red under its white headline (at the top or the
// middle), darker still under the balance row's orange at the foot.
void drawBandPanel(Ctx& k) {
    const PanelBody b = bodyOf(k);
    body(k, b.x0, b.y0, b.x1, b.y1, b.radius, kDeepRed.scaled(1.15f), kDeepRed, k.pal.border, b.border, true);
    innerBand(k, b, 0.8f * k.H, b.y1, kMaroon);
}

void drawCard(Ctx& k) {
    const PanelBody b = bodyOf(k);
    panelBodyDraw(k, b, true);
    // A darker caption band along the top.
    float bw = b.border * 1.5f, r = b.radius;
    k.c.fill(
        b.x0, b.y0, b.x1, 0.24f * k.H,
        [&](float x, float y) {
            float d = shapes::roundRect(x, y, k.cx, (b.y0 + b.y1) / 2, (b.x1 - b.x0) / 2 - bw,
                                        (b.y1 - b.y0) / 2 - bw, r - bw);
            return std::max(d, y - 0.24f * k.H);
        },
        Solid{k.pal.dark.withAlpha(0.35f)});
    if (!k.entry.label.empty())
        text(k, k.entry.label, k.cx, 0.56f * k.H, 0.8f * k.W, 0.2f * k.H, k.pal.ink, k.pal.ink.r > 200);
}

void drawRays(Ctx& k) {
    Palette gold;
    Palette::byName("gold", &gold);
    rays(k, k.cx, k.cy, 0.55f * std::hypot(k.W, k.H), 18, gold.light.withAlpha(0.55f));
    panelBodyDraw(k, bodyOf(k), true);
}

// The pass-reward card: a pale middle for the red amount over its coin
// picture, deep red bands at the top and the foot for the white texts
// that the popups put there.
void drawRaysBands(Ctx& k) {
    Palette gold, ruby;
    Palette::byName("gold", &gold);
    Palette::byName("ruby", &ruby);
    rays(k, k.cx, k.cy, 0.55f * std::hypot(k.W, k.H), 18, gold.light.withAlpha(0.55f));
    const PanelBody b = bodyOf(k);
    body(k, b.x0, b.y0, b.x1, b.y1, b.radius, Rgba{255, 250, 220, 1}, Rgba{255, 238, 172, 1}, k.pal.border,
         b.border, true);
    const float in = b.border * 1.6f, hh = (b.y1 - b.y0) / 2 - in;
    // The bands' edges as on a card with even insets; the longer foot only adds red below.
    const float even = k.H - 2 * b.y0;
    const float top = b.y0 + 0.3f * even, foot = b.y0 + 0.8f * even;
    auto inside = [&](float x, float y) {
        return shapes::roundRect(x, y, k.cx, (b.y0 + b.y1) / 2, (b.x1 - b.x0) / 2 - in, hh,
                                 std::max(0.f, b.radius - in));
    };
    k.c.fill(b.x0, b.y0, b.x1, top, [&](float x, float y) { return std::max(inside(x, y), y - top); },
             Gradient{ruby.light, ruby.main, b.y0, top});
    k.c.fill(b.x0, foot, b.x1, b.y1, [&](float x, float y) { return std::max(inside(x, y), foot - y); },
             Gradient{ruby.light, ruby.main, foot, b.y1});
}

void drawAward(Ctx& k) {
    Palette gold;
    Palette::byName("gold", &gold);
    rays(k, k.cx, k.cy, 0.6f * std::hypot(k.W, k.H), 20, gold.light.withAlpha(0.6f));
    panelBodyDraw(k, bodyOf(k), true);
    for (int i = 0; i < 3; ++i) star(k, k.cx + (i - 1) * 0.12f * k.W, 0.1f * k.H, 0.045f * k.W, gold.light);
}

void drawButton(Ctx& k) {
    float base = std::max(3.f, 0.08f * k.H);
    // Pressing slides the face down without changing its size. For H = 100 the base is 8 and the
    // face runs from 1 to 91; pressed, it runs from 6.6 to 96.6. The base shape stays at 9 to 99,
    // so the visible lip shrinks from 8 to 2.4 pixels.
    float y0 = 1 + (k.pressed ? base * 0.7f : 0.f), y1 = k.H - 1 - base + (k.pressed ? base * 0.7f : 0.f);
    float r = (y1 - y0) * 0.48f;
    float cx = k.cx, cy = (y0 + y1) / 2, hw = k.W / 2 - 1, hh = (y1 - y0) / 2;
    // The raised base gives depth; pressing sinks the face into it.
    k.c.fill(
        0, 0, k.W, k.H,
        [&](float x, float y) {
            return shapes::roundRect(x, y, cx, (1 + k.H - 1 - base) / 2 + base, hw, hh, r);
        },
        Solid{k.pal.dark});
    Rgba top = k.pressed ? k.pal.main : k.pal.light, bottom = k.pressed ? k.pal.dark : k.pal.main;
    auto face = [&](float x, float y) { return shapes::roundRect(x, y, cx, cy, hw, hh, r); };
    k.c.fill(0, y0, k.W, y1, face, Gradient{top, bottom, y0, y1});
    k.c.fill(
        0, y0, k.W, y1,
        [&](float x, float y) { return shapes::innerStroke(face(x, y), std::max(2.f, 0.03f * k.H)); },
        Solid{k.pal.border});
    if (!k.pressed)
        k.c.fill(
            0, y0, k.W, cy,
            [&](float x, float y) {
                return shapes::roundRect(x, y, cx, y0 + hh * 0.45f, hw - r * 0.35f, hh * 0.3f, hh * 0.3f);
            },
            Solid{kWhite.withAlpha(0.28f)});
    text(k, k.entry.label, cx, cy, 0.8f * k.W, 0.5f * (y1 - y0), k.pal.ink, true);
}

void drawIcon(Ctx& k) {
    // Face and base are equal discs, offset vertically by base. On a 100 pixel square, base is 6
    // and r 46: the face spans 1 to 93 and the base 7 to 99, so both fit the canvas. Pressed, the
    // face moves 4.2 down.
    float base = std::max(2.f, 0.06f * k.S), r = k.S / 2 - 1 - base / 2;
    float sink = k.pressed ? base * 0.7f : 0.f, cy = k.cy - base / 2 + sink;
    auto disc = [&](float x, float y) { return shapes::circle(x, y, k.cx, cy, r); };
    k.c.fill(
        0, 0, k.W, k.H, [&](float x, float y) { return shapes::circle(x, y, k.cx, k.cy + base / 2, r); },
        Solid{k.pal.dark});
    k.c.fill(
        0, 0, k.W, k.H, disc,
        Gradient{k.pressed ? k.pal.main : k.pal.light, k.pressed ? k.pal.dark : k.pal.main, cy - r, cy + r});
    k.c.fill(
        0, 0, k.W, k.H,
        [&](float x, float y) { return shapes::innerStroke(disc(x, y), std::max(2.f, 0.05f * k.S)); },
        Solid{k.pal.border});
    if (!k.pressed)
        k.c.fill(
            0, 0, k.W, k.H,
            [&](float x, float y) {
                return shapes::ellipse(x, y, k.cx, cy - 0.45f * r, 0.55f * r, 0.28f * r);
            },
            Solid{kWhite.withAlpha(0.3f)});
    text(k, k.entry.label, k.cx, cy, 1.35f * r, 0.75f * r, k.pal.ink, true);
}

void drawTab(Ctx& k, bool off) {
    // Top tabs open downwards; a tall tab hangs off the screen's right edge.
    bool side = k.H > k.W;
    float r = 0.22f * k.S;
    // The rectangle grows by r and shifts by r towards the open side, which pushes that side's
    // rounded corners off the canvas. A 200 by 80 top tab has r = 17.6: its shape starts at y = 1
    // and ends at 114.2, so the canvas cuts its bottom straight.
    float cx = side ? k.W / 2 + r : k.cx, cy = side ? k.cy : k.H / 2 + r;
    float hw = side ? k.W / 2 - 1 + r : k.W / 2 - 1, hh = side ? k.H / 2 - 1 : k.H / 2 - 1 + r;
    Rgba top = off ? k.pal.main : (k.pressed ? k.pal.main : k.pal.light);
    Rgba bottom = off ? k.pal.dark.mixed(k.pal.main, 0.5f) : (k.pressed ? k.pal.dark : k.pal.main);
    auto shape = [&](float x, float y) { return shapes::roundRect(x, y, cx, cy, hw, hh, r); };
    k.c.fill(0, 0, k.W, k.H, shape, Gradient{top, bottom, 0, k.H});
    k.c.fill(
        0, 0, k.W, k.H,
        [&](float x, float y) { return shapes::innerStroke(shape(x, y), std::max(2.f, 0.03f * k.S)); },
        Solid{k.pal.border});
    text(k, k.entry.label, k.cx, k.cy, 0.84f * k.W, 0.4f * k.H, k.pal.ink, true);
}

void drawBox(Ctx& k) {
    const std::string& c = k.entry.colour;
    float border = (c == "blue" ? 0.075f : 0.05f) * k.S;
    float inset = c == "blue" ? 0.02f * k.S : 1.f;
    // The cursor cell keeps a pale face so the dark character stays readable.
    Rgba top = c == "blue" ? Rgba{240, 248, 255, 1} : k.pal.light;
    Rgba bottom = c == "blue" ? Rgba{206, 230, 255, 1} : k.pal.main;
    body(k, inset, inset, k.W - inset, k.H - inset, 0.16f * k.S, top, bottom,
         c == "blue" ? k.pal.main : k.pal.border, border, false);
    if (k.entry.style == "tier-box") {
        // A cash-out tier's pale subtitle stands on a dark foot band.
        const float in = border * 1.6f, top = 0.68f * k.H;
        k.c.fill(
            inset, top, k.W - inset, k.H - inset,
            [&](float x, float y) {
                return std::max(shapes::roundRect(x, y, k.cx, k.cy, k.W / 2 - inset - in, k.H / 2 - inset - in,
                                                  std::max(0.f, 0.16f * k.S - in)),
                                top - y);
            },
            Solid{kNight});
    }
    if (c == "blue") {  // a glow marks the cursor cell
        k.c.fill(
            0, 0, k.W, k.H,
            [&](float x, float y) {
                return shapes::innerStroke(
                    shapes::roundRect(x, y, k.cx, k.cy, k.W / 2 - 1, k.H / 2 - 1, 0.18f * k.S), inset + 1);
            },
            Solid{k.pal.light.withAlpha(0.8f)});
    }
    if ((c == "gold" || c == "grey") && k.W != k.H && k.entry.style != "tier-box") {  // selected tier: a tick in the corner
        float t = 0.3f * k.S, x1 = k.W - border * 0.7f, y1 = k.H - border * 0.7f;
        k.c.fill(
            x1 - t, y1 - t, x1, y1,
            [&](float x, float y) {
                return shapes::convex(x, y, {{x1, y1 - t}, {x1, y1}, {x1 - t, y1}});
            },
            Solid{k.pal.border});
        float w = std::max(2.f, 0.03f * k.S);
        k.c.fill(
            x1 - t, y1 - t, x1, y1,
            [&](float x, float y) {
                return std::min(
                    shapes::capsule(x, y, x1 - 0.42f * t, y1 - 0.32f * t, x1 - 0.3f * t, y1 - 0.18f * t, w),
                    shapes::capsule(x, y, x1 - 0.3f * t, y1 - 0.18f * t, x1 - 0.1f * t, y1 - 0.5f * t, w));
            },
            Solid{kWhite});
    }
    if (!k.entry.label.empty()) text(k, k.entry.label, k.cx, k.cy, 0.7f * k.W, 0.5f * k.H, k.pal.ink, false);
}

void drawRingFrame(Ctx& k) {
    // Four frames: a bright spark runs round the ring and the glow breathes.
    int n = std::max(1, k.frame);
    static const float glow[] = {0.25f, 0.45f, 0.65f, 0.45f};
    // hw and hh describe the ring's centre line. It sits 0.6 t in from the edge and the ring
    // reaches t / 2 to each side, so for S = 100, with t = 7, the band covers 0.7 to 7.7 pixels
    // from the edge and is not cut.
    float t = 0.07f * k.S, r = 0.2f * k.S, hw = k.W / 2 - t * 0.6f, hh = k.H / 2 - t * 0.6f;
    auto ring = [&](float x, float y) {
        return std::fabs(shapes::roundRect(x, y, k.cx, k.cy, hw, hh, r)) - t / 2;
    };
    k.c.fill(0, 0, k.W, k.H, ring, Solid{k.pal.light.withAlpha(glow[(n - 1) % 4])}, t * 1.5f);
    k.c.fill(0, 0, k.W, k.H, ring, Solid{k.pal.main.withAlpha(0.95f)});
    static const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    // A rounded corner's middle lies about 0.29 r in from each side of its box, so pulling the
    // spark in by 0.3 r puts it on the ring. The corners are listed clockwise from top left.
    float sx = k.cx + corners[(n - 1) % 4][0] * (hw - r * 0.3f),
          sy = k.cy + corners[(n - 1) % 4][1] * (hh - r * 0.3f);
    float sr = 0.12f * k.S;
    k.c.fill(
        sx - sr, sy - sr, sx + sr, sy + sr,
        [&](float x, float y) { return shapes::circle(x, y, sx, sy, sr); }, Solid{kWhite.withAlpha(0.9f)},
        sr * 0.8f);
    star(k, sx, sy, sr * 0.8f, kWhite);
}

// dx and dy move the whole hand, fingertip included. drawHandFrame() computes its ripple centre
// from the same 0.3 and 0.22 fractions, so the tip's position has to change in both places.
void hand(Ctx& k, float dx, float dy) {
    const Rgba skin{255, 224, 190, 1}, line{196, 126, 70, 1};
    float s = k.S, bx = 0.62f * k.W + dx, by = 0.66f * k.H + dy;
    float tipX = 0.3f * k.W + dx, tipY = 0.22f * k.H + dy, fw = 0.085f * s;
    auto palm = [&](float x, float y) {
        return shapes::roundRect(x, y, bx, by, 0.2f * s, 0.19f * s, 0.09f * s);
    };
    auto finger = [&](float x, float y) {
        return shapes::capsule(x, y, tipX, tipY, bx - 0.1f * s, by - 0.1f * s, fw);
    };
    auto cuff = [&](float x, float y) {
        return shapes::roundRect(x, y, bx + 0.16f * s, by + 0.2f * s, 0.12f * s, 0.1f * s, 0.04f * s);
    };
    auto all = [&](float x, float y) { return std::min({palm(x, y), finger(x, y)}); };
    float outline = std::max(2.f, 0.03f * s);
    // The outline is the hand grown by its width, painted first; the skin on top leaves a ring of
    // it showing. Outlining palm and finger separately would draw a line across their joint. The
    // cuff comes last and covers the palm's lower right corner.
    k.c.fill(
        0, 0, k.W, k.H, [&](float x, float y) { return all(x, y) - outline; }, Solid{line});
    k.c.fill(0, 0, k.W, k.H, all, Solid{skin});
    for (int i = 0; i < 3; ++i) {  // folded fingers
        float fx = bx - 0.02f * s + i * 0.09f * s, fy = by - 0.16f * s;
        auto knuckle = [&](float x, float y) { return shapes::circle(x, y, fx, fy, 0.055f * s); };
        k.c.fill(0, 0, k.W, k.H, knuckle, Solid{skin});
        k.c.fill(
            0, 0, k.W, k.H, [&](float x, float y) { return shapes::innerStroke(knuckle(x, y), outline); },
            Solid{line});
    }
    k.c.fill(0, 0, k.W, k.H, cuff, Solid{Rgba{44, 136, 232, 1}});
}

void drawHandFrame(Ctx& k) {
    if (k.frame <= 1) {
        hand(k, 0, 0);
        return;
    }
    // Pressed: the hand moves onto the target and a ripple shows the tap.
    float tx = 0.3f * k.W - 0.06f * k.S, ty = 0.22f * k.H - 0.06f * k.S;
    // The rings are centred where the shifted fingertip lands: on 100 by 100 the tip moves from
    // (30, 22) to (24, 16). They belong under the hand, so they are painted before it.
    for (float rr : {0.1f, 0.18f})
        k.c.fill(
            0, 0, k.W, k.H,
            [&](float x, float y) {
                return std::fabs(shapes::circle(x, y, tx, ty, rr * k.S)) - 0.015f * k.S;
            },
            Solid{Rgba{255, 150, 40, 0.9f}});
    hand(k, -0.06f * k.S, -0.06f * k.S);
}

void drawCoin(Ctx& k) {
    coinAt(k, k.cx, k.cy, k.S / 2 - 1.5f, 1.f, false, k.entry.label);
}

void drawCoinFrame(Ctx& k) {
    // One turn in four pictures, indexed by the frame number modulo 4: 0 faces front, 1 is
    // narrower, 2 is edge-on and 3 has the width of 1 but the back's darker colours. Frame 4
    // therefore equals frame 0.
    static const float squeeze[] = {1.f, 0.55f, 0.16f, 0.55f};
    int n = k.frame % 4;
    float r = k.S / 2 - 1.5f;
    if (squeeze[n] < 0.3f) {  // edge on: a thin bar
        Palette gold;
        Palette::byName("gold", &gold);
        k.c.fill(
            0, 0, k.W, k.H,
            [&](float x, float y) { return shapes::roundRect(x, y, k.cx, k.cy, 0.12f * r, r, 0.1f * r); },
            Gradient{gold.main, gold.dark, 0, k.H});
        return;
    }
    coinAt(k, k.cx, k.cy, r, squeeze[n], n == 3, "");
}

void drawCoins(Ctx& k) {
    Palette gold;
    Palette::byName("gold", &gold);
    const bool large = k.W > 400;
    if (large) rays(k, k.cx, k.cy, 0.5f * k.S, 16, gold.light.withAlpha(0.6f));
    // The pass-reward popup writes its red amount across the lower part of the
    // large picture: there the pile stays off and the card's pale middle shows.
    const float r = (large ? 0.15f : 0.2f) * k.S, lift = large ? 1.33f : 0.f;
    const float spots[][2] = {{-1.05f, 0.75f}, {0.f, 0.8f},    {1.05f, 0.75f},
                              {-0.55f, 0.05f}, {0.55f, 0.05f}, {0.f, -0.7f}};
    for (const auto& p : spots) coinAt(k, k.cx + p[0] * r, k.cy + (p[1] - lift) * r, r, 1.f, false, "");
}

void drawStar(Ctx& k) {
    k.c.fill(
        0, 0, k.W, k.H, [&](float x, float y) { return shapes::circle(x, y, k.cx, k.cy, 0.3f * k.S); },
        Solid{k.pal.light.withAlpha(0.5f)}, 0.2f * k.S);
    star(k, k.cx, k.cy, 0.48f * k.S, k.pal.main);
    star(k, k.cx, k.cy, 0.26f * k.S, kWhite.withAlpha(0.85f));
}

void drawBag(Ctx& k) {
    float s = k.S;
    Palette gold;
    Palette::byName("gold", &gold);
    float bodyCy = 0.62f * k.H, br = 0.36f * s;
    auto bag = [&](float x, float y) {
        float b = shapes::ellipse(x, y, k.cx, bodyCy, br * 1.05f, br);
        float neck = shapes::convex(x, y,
                                    {{k.cx - 0.16f * s, 0.28f * k.H},
                                     {k.cx + 0.16f * s, 0.28f * k.H},
                                     {k.cx + 0.3f * s, bodyCy},
                                     {k.cx - 0.3f * s, bodyCy}});
        return std::min(b, neck);
    };
    k.c.fill(0, 0, k.W, k.H, bag, Gradient{k.pal.light, k.pal.dark, 0.2f * k.H, k.H});
    k.c.fill(
        0, 0, k.W, k.H,
        [&](float x, float y) { return shapes::innerStroke(bag(x, y), std::max(2.f, 0.02f * s)); },
        Solid{k.pal.dark});
    // Ruffled top and the gold tie.
    for (int i = -2; i <= 2; ++i) {
        float x0 = k.cx + i * 0.075f * s;
        k.c.fill(
            0, 0, k.W, k.H,
            [&](float x, float y) {
                return shapes::convex(
                    x, y, {{x0 - 0.06f * s, 0.3f * k.H}, {x0, 0.06f * k.H}, {x0 + 0.06f * s, 0.3f * k.H}});
            },
            Solid{k.pal.main});
    }
    k.c.fill(
        0, 0, k.W, k.H,
        [&](float x, float y) {
            return shapes::roundRect(x, y, k.cx, 0.3f * k.H, 0.2f * s, 0.035f * s, 0.03f * s);
        },
        Gradient{gold.light, gold.main, 0.26f * k.H, 0.34f * k.H});
    k.c.fill(
        0, 0, k.W, k.H, [&](float x, float y) { return shapes::circle(x, y, k.cx, bodyCy, 0.2f * s); },
        Solid{gold.light});
    if (!k.entry.label.empty()) text(k, k.entry.label, k.cx, bodyCy, 0.3f * s, 0.3f * s, k.pal.main, false);
}

void drawPacket(Ctx& k) {
    Palette gold;
    Palette::byName("gold", &gold);
    float m = std::max(1.5f, 0.02f * k.S), r = 0.08f * k.S;
    float hw = k.W / 2 - m, hh = k.H / 2 - m;
    auto rect = [&](float x, float y) { return shapes::roundRect(x, y, k.cx, k.cy, hw, hh, r); };
    k.c.fill(0, 0, k.W, k.H, rect, Gradient{k.pal.light, k.pal.main, 0, k.H});
    float fr = 1.2f * k.W;  // the flap is a wide arc over the top third
    k.c.fill(
        0, 0, k.W, k.H,
        [&](float x, float y) {
            // The flap circle's lowest point is at 0.36 of the height, where the seal is centred;
            // max keeps it inside the packet. For 200 by 300, fr is 240 and the centre lies at y =
            // -132, so the arc bottoms out at 108.
            return std::max(rect(x, y), shapes::circle(x, y, k.cx, 0.36f * k.H - fr, fr));
        },
        Solid{k.pal.dark.withAlpha(0.55f)});
    k.c.fill(
        0, 0, k.W, k.H,
        [&](float x, float y) { return shapes::innerStroke(rect(x, y), std::max(1.5f, 0.02f * k.S)); },
        Solid{k.pal.dark});
    float sr = 0.12f * k.S;
    k.c.fill(
        0, 0, k.W, k.H, [&](float x, float y) { return shapes::circle(x, y, k.cx, 0.36f * k.H, sr); },
        Gradient{gold.light, gold.main, 0.36f * k.H - sr, 0.36f * k.H + sr});
    k.c.fill(
        0, 0, k.W, k.H,
        [&](float x, float y) {
            return std::fabs(shapes::circle(x, y, k.cx, 0.36f * k.H, sr * 0.65f)) -
                   std::max(0.8f, 0.012f * k.S);
        },
        Solid{gold.dark});
}

void drawBadge(Ctx& k) {
    float r = k.H / 2 - 1;
    auto pill = [&](float x, float y) { return shapes::roundRect(x, y, k.cx, k.cy, k.W / 2 - 1, r, r); };
    k.c.fill(0, 0, k.W, k.H, pill, Gradient{k.pal.light, k.pal.main, 0, k.H});
    k.c.fill(
        0, 0, k.W, k.H,
        [&](float x, float y) { return shapes::innerStroke(pill(x, y), std::max(2.f, 0.07f * k.H)); },
        Solid{kWhite});
    text(k, k.entry.label, k.cx, k.cy, k.W - 2.2f * r * 0.6f, 0.62f * k.H, kWhite, false);
}

void drawDigitBadge(Ctx& k) {
    float r = k.S / 2 - 1;
    auto disc = [&](float x, float y) { return shapes::circle(x, y, k.cx, k.cy, r); };
    k.c.fill(0, 0, k.W, k.H, disc, Gradient{k.pal.light, k.pal.main, 0, k.H});
    k.c.fill(
        0, 0, k.W, k.H,
        [&](float x, float y) { return shapes::innerStroke(disc(x, y), std::max(2.f, 0.09f * k.S)); },
        Solid{kWhite});
    text(k, k.entry.label, k.cx, k.cy, 1.1f * r, 1.05f * r, kWhite, false);
}

void drawStamp(Ctx& k) {
    float r = k.S / 2 - 2;
    Rgba ink = k.pal.main.withAlpha(0.9f);
    k.c.fill(
        0, 0, k.W, k.H, [&](float x, float y) { return shapes::circle(x, y, k.cx, k.cy, r); },
        Solid{kWhite.withAlpha(0.55f)});
    k.c.fill(
        0, 0, k.W, k.H,
        [&](float x, float y) {
            return std::fabs(shapes::circle(x, y, k.cx, k.cy, r - 0.04f * k.S)) - 0.035f * k.S;
        },
        Solid{ink});
    k.c.fill(
        0, 0, k.W, k.H,
        [&](float x, float y) {
            return std::fabs(shapes::circle(x, y, k.cx, k.cy, 0.36f * k.S)) - 0.012f * k.S;
        },
        Solid{ink});
    text(k, k.entry.label, k.cx, k.cy, 0.52f * k.S, 0.3f * k.S, ink, false);
}

void drawMask(Ctx& k) {
    // Fully opaque inside: the circular head image takes its shape from it.
    float r = k.S / 2 - 0.5f;
    k.c.fill(
        0, 0, k.W, k.H, [&](float x, float y) { return shapes::circle(x, y, k.cx, k.cy, r); },
        Gradient{k.pal.light, k.pal.main, 0, k.H});
    k.c.fill(
        0, 0, k.W, k.H,
        [&](float x, float y) {
            return shapes::innerStroke(shapes::circle(x, y, k.cx, k.cy, r), std::max(2.f, 0.05f * k.S));
        },
        Solid{k.pal.border});
    if (!k.entry.label.empty()) text(k, k.entry.label, k.cx, k.cy, 0.6f * k.S, 0.55f * k.S, k.pal.ink, true);
}

void drawHead(Ctx& k) {
    float r = k.S / 2 - 0.5f;
    auto disc = [&](float x, float y) { return shapes::circle(x, y, k.cx, k.cy, r); };
    k.c.fill(0, 0, k.W, k.H, disc, Gradient{k.pal.light, k.pal.main, 0, k.H});
    Rgba person = kWhite.withAlpha(0.92f);
    k.c.fill(
        0, 0, k.W, k.H, [&](float x, float y) { return shapes::circle(x, y, k.cx, 0.4f * k.H, 0.19f * k.S); },
        Solid{person});
    k.c.fill(
        0, 0, k.W, k.H,
        [&](float x, float y) { return shapes::ellipse(x, y, k.cx, 0.98f * k.H, 0.36f * k.S, 0.32f * k.S); },
        Solid{person});
    // The shoulders are an ellipse that runs past the disc and the canvas, so the disc cuts them
    // here. The border follows the clip; drawn before it, its edge pixels would be thinned by the
    // coverage a second time.
    k.c.clip(disc);
    k.c.fill(
        0, 0, k.W, k.H,
        [&](float x, float y) { return shapes::innerStroke(disc(x, y), std::max(2.f, 0.04f * k.S)); },
        Solid{k.pal.border});
}

void drawPill(Ctx& k) {
    float r = k.H / 2 - 1;
    auto pill = [&](float x, float y) { return shapes::roundRect(x, y, k.cx, k.cy, k.W / 2 - 1, r, r); };
    k.c.fill(0, 0, k.W, k.H, pill, Gradient{k.pal.light, k.pal.main, 0, k.H});
    k.c.fill(
        0, 0, k.W, k.H,
        [&](float x, float y) { return shapes::innerStroke(pill(x, y), std::max(2.f, 0.05f * k.H)); },
        Solid{k.pal.border});
}

void drawDivider(Ctx& k) {
    k.c.fill(
        0, 0, k.W, k.H, [](float, float) { return -1.f; },
        [&](float x, float) {
            // Fades the line in over the first and last 8 percent of its width: at W = 500 that is
            // 40 pixels, so at x = 20 the alpha is 0.4, half its full 0.8.
            float edge = std::min(x, k.W - x) / (0.08f * k.W);
            return k.pal.border.withAlpha(0.8f * std::clamp(edge, 0.f, 1.f));
        });
}

// A coin history row's divider along its bottom, with a dark ground above it
// at the left for the row's pale date.
void drawDateDivider(Ctx& k) {
    const float line = 4;
    k.c.fill(
        0, k.H - line, k.W, k.H, [](float, float) { return -1.f; },
        [&](float x, float) {
            float edge = std::min(x, k.W - x) / (0.08f * k.W);
            return k.pal.border.withAlpha(0.8f * std::clamp(edge, 0.f, 1.f));
        });
    const float x0 = 0.02f * k.W, x1 = 0.5f * k.W, y0 = 0.06f * k.H, y1 = k.H - 2 * line, r = 0.2f * (y1 - y0);
    k.c.fill(x0, y0, x1, y1,
             [&](float x, float y) {
                 return shapes::roundRect(x, y, (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2, r);
             },
             Solid{kNight});
}

void drawBarTrack(Ctx& k) {
    float r = k.H / 2 - 0.5f;
    auto pill = [&](float x, float y) { return shapes::roundRect(x, y, k.cx, k.cy, k.W / 2 - 0.5f, r, r); };
    k.c.fill(0, 0, k.W, k.H, pill, Solid{k.pal.dark.withAlpha(0.35f)});
    k.c.fill(
        0, 0, k.W, k.H,
        [&](float x, float y) { return shapes::innerStroke(pill(x, y), std::max(2.f, 0.1f * k.H)); },
        Solid{k.pal.dark.withAlpha(0.7f)});
}

void drawBarFill(Ctx& k) {
    float r = k.H / 2 - 0.5f;
    // The same outline as in drawBarTrack(), so at equal image sizes the fill covers the track
    // edge to edge.
    auto pill = [&](float x, float y) { return shapes::roundRect(x, y, k.cx, k.cy, k.W / 2 - 0.5f, r, r); };
    k.c.fill(0, 0, k.W, k.H, pill, Gradient{Rgba{255, 190, 60, 1}, k.pal.main, 0, k.H});
    k.c.fill(
        0, 0, k.W, k.H,
        [&](float x, float y) {
            return shapes::roundRect(x, y, k.cx, 0.3f * k.H, k.W / 2 - r, 0.12f * k.H, 0.12f * k.H);
        },
        Solid{kWhite.withAlpha(0.45f)});
}

void drawClose(Ctx& k) {
    float r = k.S / 2 - 2;
    // Brown turns the scheme round: a cream disc with ring and cross in the palette's main colour,
    // where other colours get a coloured disc with white marks.
    bool light = k.entry.colour == "brown";
    auto disc = [&](float x, float y) { return shapes::circle(x, y, k.cx, k.cy, r); };
    Palette cream;
    Palette::byName("cream", &cream);
    k.c.fill(0, 0, k.W, k.H, disc,
             light ? Gradient{cream.light, cream.main, 0, k.H} : Gradient{k.pal.light, k.pal.main, 0, k.H});
    Rgba mark = light ? k.pal.main : kWhite;
    k.c.fill(
        0, 0, k.W, k.H, [&](float x, float y) { return shapes::innerStroke(disc(x, y), 0.07f * k.S); },
        Solid{mark});
    float a = 0.2f * k.S, w = 0.05f * k.S;
    k.c.fill(
        0, 0, k.W, k.H,
        [&](float x, float y) {
            return std::min(shapes::capsule(x, y, k.cx - a, k.cy - a, k.cx + a, k.cy + a, w),
                            shapes::capsule(x, y, k.cx - a, k.cy + a, k.cx + a, k.cy - a, w));
        },
        Solid{mark});
}

void drawBack(Ctx& k) {
    // Reuses drawIcon() for the disc with the label cleared, so no text lands under the arrow. The
    // copy has to be a named variable that outlives noText, since Ctx keeps a reference to it.
    ImageSpec unlabeled = k.entry;
    unlabeled.label.clear();
    Ctx noText{k.c, unlabeled, k.pal, k.W, k.H, k.S, k.cx, k.cy, k.frame, k.seed, k.pressed};
    drawIcon(noText);
    // Repeats drawIcon()'s formula for the face centre, so that the arrow sinks with the disc when
    // pressed; change both together.
    float base = std::max(2.f, 0.06f * k.S), cy = k.cy - base / 2 + (k.pressed ? base * 0.7f : 0.f);
    float a = 0.17f * k.S, w = 0.055f * k.S, x0 = k.cx - 0.07f * k.S;
    k.c.fill(
        0, 0, k.W, k.H,
        [&](float x, float y) {
            return std::min(shapes::capsule(x, y, x0 + a, cy - a, x0, cy, w),
                            shapes::capsule(x, y, x0, cy, x0 + a, cy + a, w));
        },
        Solid{kWhite});
}

void drawPlay(Ctx& k) {
    float r = k.S / 2 - 1.5f;
    auto disc = [&](float x, float y) { return shapes::circle(x, y, k.cx, k.cy, r); };
    k.c.fill(0, 0, k.W, k.H, disc, Gradient{k.pal.light, k.pal.main, 0, k.H});
    k.c.fill(
        0, 0, k.W, k.H,
        [&](float x, float y) { return shapes::innerStroke(disc(x, y), std::max(2.f, 0.06f * k.S)); },
        Solid{kWhite});
    // Shifted right by 0.04 s because a triangle's weight lies towards its flat side: its corners
    // now average 0.013 s right of the centre, where without the shift they would lie 0.027 s
    // left.
    float s = k.S, x = k.cx + 0.04f * s;
    std::vector<Point> tri = {
        {x - 0.14f * s, k.cy - 0.2f * s}, {x + 0.2f * s, k.cy}, {x - 0.14f * s, k.cy + 0.2f * s}};
    k.c.fill(
        0, 0, k.W, k.H, [&](float px, float py) { return shapes::convex(px, py, tri); }, Solid{kWhite});
}

void drawArrow(Ctx& k) {
    std::vector<Point> tri = {{1, k.H - 1}, {k.cx, 1}, {k.W - 1, k.H - 1}};
    k.c.fill(
        0, 0, k.W, k.H, [&](float x, float y) { return shapes::convex(x, y, tri); },
        Gradient{k.pal.light, k.pal.main, 0, k.H});
}

void drawDisc(Ctx& k) {
    float r = k.S / 2 - 1;
    k.c.fill(
        0, 0, k.W, k.H, [&](float x, float y) { return shapes::circle(x, y, k.cx, k.cy, r); },
        Gradient{Rgba{62, 52, 74, 1}, Rgba{28, 22, 36, 1}, 0, k.H});
    // Five grooves, at radii 0.3, 0.335, 0.37, 0.405 and 0.44 of S; the next would be 0.475, past
    // the limit.
    for (float f = 0.3f; f < 0.47f; f += 0.035f)
        k.c.fill(
            0, 0, k.W, k.H,
            [&](float x, float y) {
                return std::fabs(shapes::circle(x, y, k.cx, k.cy, f * k.S)) - std::max(0.6f, 0.003f * k.S);
            },
            Solid{Rgba{120, 110, 140, 0.6f}});
    k.c.fill(
        0, 0, k.W, k.H, [&](float x, float y) { return shapes::circle(x, y, k.cx, k.cy, 0.17f * k.S); },
        Gradient{k.pal.light, k.pal.main, k.cy - 0.17f * k.S, k.cy + 0.17f * k.S});
    // The hole needs erase(), because blend() can raise alpha but not lower it. It comes last so
    // that it goes through the label as well and leaves the middle transparent.
    float hole = 0.03f * k.S;
    k.c.erase(k.cx - hole, k.cy - hole, k.cx + hole, k.cy + hole,
              [&](float x, float y) { return shapes::circle(x, y, k.cx, k.cy, hole); });
}

void drawDiscLight(Ctx& k) {
    float r = k.S / 2 - 1;
    for (float start : {0.15f * kPi, 1.15f * kPi}) {
        float span = 0.22f * kPi;
        k.c.fill(
            0, 0, k.W, k.H,
            [&](float x, float y) {
                float dx = x - k.cx, dy = y - k.cy, d = std::hypot(dx, dy);
                float a = std::atan2(dy, dx);
                // remainder() brings the difference into the range -pi to pi. The second wedge is
                // centred on 1.26 pi while atan2 reports that direction as -0.74 pi; they differ
                // by a full turn, which becomes 0 here.
                float rel = std::remainder(a - (start + span / 2), 2 * kPi);
                float angular = (std::fabs(rel) - span / 2) * std::max(d, 1.f);
                // The overlap of three limits: within the wedge, inside the rim and at least 0.18
                // S out, which clears the label that drawDisc() paints up to 0.17 S.
                return std::max({angular, d - r, 0.18f * k.S - d});
            },
            [&](float x, float y) {
                float d = std::hypot(x - k.cx, y - k.cy);
                return kWhite.withAlpha(0.45f * (1.f - d / (1.4f * r)));
            },
            std::max(2.f, 0.02f * k.S));
    }
}

void drawLogo(Ctx& k) {
    Palette gold;
    Palette::byName("gold", &gold);
    float m = margin(k);
    body(k, m, 0.12f * k.H, k.W - m, 0.88f * k.H, 0.3f * k.H, k.pal.light, k.pal.main, gold.main, 0.05f * k.H,
         true);
    Rgba shade = k.pal.dark.withAlpha(0.8f);
    TextPainter::draw(k.c, k.entry.label, k.cx, k.cy, 0.8f * k.W, 0.52f * k.H, kWhite, true, &shade);
    star(k, 0.06f * k.W, 0.16f * k.H, 0.1f * k.H, gold.light);
    star(k, 0.94f * k.W, 0.84f * k.H, 0.1f * k.H, gold.light);
}

void drawRibbon(Ctx& k) {
    float top = 0.12f * k.H, bottom = 0.88f * k.H;
    for (int side : {-1, 1}) {  // tails behind the band
        // Each tail runs from the outer edge to a point under the band: with W = 400 the left one
        // ends at 56 and the band starts at 40, so no gap shows between them.
        float xo = side < 0 ? 1.f : k.W - 1.f, xi = k.cx + side * 0.36f * k.W;
        k.c.fill(
            0, 0, k.W, k.H,
            [&](float x, float y) {
                return shapes::convex(
                    x, y, {{xo, top + 0.2f * k.H}, {xi, top + 0.2f * k.H}, {xi, k.H - 1}, {xo, k.H - 1}});
            },
            Solid{k.pal.dark});
        float notch = xo + (side < 0 ? 1 : -1) * 0.07f * k.W;
        k.c.erase(0, 0, k.W, k.H, [&](float x, float y) {
            return shapes::convex(x, y,
                                  {{xo - side * 2.f, top + 0.2f * k.H},
                                   {notch, (top + 0.2f * k.H + k.H) / 2},
                                   {xo - side * 2.f, k.H}});
        });
    }
    body(k, 0.1f * k.W, top, 0.9f * k.W, bottom, 0.12f * k.H, k.pal.light, k.pal.main, k.pal.border,
         std::max(2.f, 0.04f * k.H), false);
    Rgba shade = k.pal.dark.withAlpha(0.7f);
    if (!k.entry.label.empty())
        TextPainter::draw(k.c, k.entry.label, k.cx, k.cy, 0.66f * k.W, 0.56f * (bottom - top), k.pal.ink, true,
                          &shade);
}

void drawCell(Ctx& k) {
    // Red alone switches the cell to the warm face, the palette's border and a corner badge with
    // the label. For other colours the cell is cream and the label is not drawn.
    bool hot = k.entry.colour == "red";
    Palette cream;
    Palette::byName("cream", &cream);
    float m = margin(k);
    body(k, m, m, k.W - m, k.H - m * 1.6f, 0.28f * k.H, hot ? Rgba{255, 236, 226, 1} : cream.light,
         hot ? Rgba{255, 206, 190, 1} : cream.main, hot ? k.pal.main : cream.border,
         std::max(3.f, 0.03f * k.H), true);
    if (hot) {
        float r = 0.2f * k.H, x = k.W - m - 1.6f * r, y = m + 1.1f * r;
        k.c.fill(
            0, 0, k.W, k.H, [&](float px, float py) { return shapes::circle(px, py, x, y, r); },
            Gradient{k.pal.light, k.pal.main, y - r, y + r});
        text(k, k.entry.label, x, y, 1.2f * r, 1.1f * r, kWhite, false);
    }
}

void drawPoster(Ctx& k) {
    Palette gold, yellow;
    Palette::byName("gold", &gold);
    Palette::byName("yellow", &yellow);
    float r = 0.05f * k.W;
    auto rect = [&](float x, float y) {
        return shapes::roundRect(x, y, k.cx, k.cy, k.W / 2 - 1, k.H / 2 - 1, r);
    };
    k.c.fill(0, 0, k.W, k.H, rect, Gradient{k.pal.light, k.pal.main, 0, k.H});
    rays(k, k.cx, 0.3f * k.H, 0.7f * k.H, 24, kWhite.withAlpha(0.22f));
    // The rays are painted over the whole canvas and spill past the rounded corners, so the clip
    // has to follow them.
    k.c.clip(rect);
    Rgba shade = k.pal.dark.withAlpha(0.8f);
    TextPainter::draw(k.c, k.entry.label, k.cx, 0.11f * k.H, 0.86f * k.W, 0.08f * k.H, kWhite, true, &shade);
    // Four character tiles spell the title below it.
    const char* tiles[] = {"智", "趣", "方", "舟"};
    // Tiles are 0.18 of the width with a step of 1.2 tiles: for W = 1000 the centres lie 324 and
    // 108 to either side of the middle, and the row spans 86 to 914.
    float t = 0.18f * k.W;
    for (int i = 0; i < 4; ++i) {
        float x = k.cx + (i - 1.5f) * 1.2f * t, y = 0.28f * k.H;
        Ctx tile = k;
        tile.pal = yellow;
        body(tile, x - t / 2, y - t / 2, x + t / 2, y + t / 2, 0.16f * t, yellow.light, yellow.main,
             yellow.border, 0.05f * t, true);
        TextPainter::draw(k.c, tiles[i], x, y, 0.7f * t, 0.7f * t, Rgba{91, 55, 21, 1}, true);
    }
    float cr = k.entry.colour == "gold" ? 0.11f * k.W : 0.08f * k.W;
    const float spots[][2] = {{-1.1f, 0.7f}, {0.f, 0.75f}, {1.1f, 0.7f},
                              {-0.55f, 0.f}, {0.55f, 0.f}, {0.f, -0.75f}};
    for (const auto& p : spots) coinAt(k, k.cx + p[0] * cr, 0.5f * k.H + p[1] * cr, cr, 1.f, false, "");
}

void drawField(Ctx& k) {
    float r = std::min(0.12f * k.S, 0.2f * k.H);
    auto rect = [&](float x, float y) {
        return shapes::roundRect(x, y, k.cx, k.cy, k.W / 2 - 1, k.H / 2 - 1, r);
    };
    k.c.fill(0, 0, k.W, k.H, rect, Solid{kWhite});
    k.c.fill(
        0, 0, k.W, k.H,
        [&](float x, float y) { return shapes::innerStroke(rect(x, y), std::max(2.f, 0.015f * k.S)); },
        Solid{k.pal.border});
    float sh = std::max(2.f, 0.02f * k.S);
    // A faint shade inside the top edge. The max with y - 4 sh keeps just the stroke's upper part;
    // for S = 100, sh is 2 and the strip 8 pixels deep.
    k.c.fill(
        0, 0, k.W, 4 * sh,
        [&](float x, float y) { return std::max(shapes::innerStroke(rect(x, y), 3 * sh), y - 4 * sh); },
        Solid{Rgba{120, 90, 40, 0.12f}});
}

using StyleFn = std::function<void(Ctx&)>;

const std::map<std::string, StyleFn>& styles() {
    static const std::map<std::string, StyleFn> all = {
        {"background-h", drawBackground},
        {"background-fill", drawBackground},
        {"panel", drawPanel},
        {"tab-panel", drawPanel},
        {"list-panel", drawListPanel},
        {"title-panel", drawTitlePanel},
        {"foot-panel", drawFootPanel},
        {"card", drawCard},
        {"band-card", drawBandCard},
        {"band-panel", drawBandPanel},
        {"tier-box", drawBox},
        {"date-divider", drawDateDivider},
        {"rays", drawRays},
        {"rays-bands", drawRaysBands},
        {"award", drawAward},
        {"button", drawButton},
        {"button-pressed", drawButton},
        {"icon", drawIcon},
        {"icon-pressed", drawIcon},
        {"tab", [](Ctx& k) { drawTab(k, false); }},
        {"tab-pressed", [](Ctx& k) { drawTab(k, false); }},
        {"tab-off", [](Ctx& k) { drawTab(k, true); }},
        {"box", drawBox},
        {"ring-frame", drawRingFrame},
        {"hand-frame", drawHandFrame},
        {"coin-frame", drawCoinFrame},
        {"coin", drawCoin},
        {"coins", drawCoins},
        {"star", drawStar},
        {"bag", drawBag},
        {"packet", drawPacket},
        {"badge", drawBadge},
        {"digit-badge", drawDigitBadge},
        {"stamp", drawStamp},
        {"mask", drawMask},
        {"head", drawHead},
        {"pill", drawPill},
        {"divider", drawDivider},
        {"bar-track", drawBarTrack},
        {"bar-fill", drawBarFill},
        {"close", drawClose},
        {"back", drawBack},
        {"back-pressed", drawBack},
        {"play", drawPlay},
        {"arrow", drawArrow},
        {"disc", drawDisc},
        {"disc-light", drawDiscLight},
        {"logo", drawLogo},
        {"ribbon", drawRibbon},
        {"cell", drawCell},
        {"poster", drawPoster},
        {"field", drawField},
    };
    return all;
}

}  // namespace

// The QR code is data, not decoration: it encodes the row's label.
const char* const kQrStyle = "qr";

bool ImageDrawer::knowsStyle(const std::string& style) {
    return style == kQrStyle || styles().count(style) != 0;
}

// Returns false with *error set for an unknown style or colour, or when the QR painter fails, so
// error must not be null. Style and colour are both checked before a style function paints, so
// those failures leave the canvas as it was.
bool ImageDrawer::draw(const ImageSpec& entry, Canvas& canvas, std::string* error) {
    // Handled before the lookups, so a QR row's colour is not checked and its ink is fixed.
    if (entry.style == kQrStyle) {
        const Rgba ink{40, 26, 10, 1};
        if (QrPainter::draw(entry.label, canvas, ink, error)) return true;
        *error = entry.name + ": " + *error;
        return false;
    }
    auto it = styles().find(entry.style);
    if (it == styles().end()) {
        *error = entry.name + ": unknown style '" + entry.style + "'";
        return false;
    }
    Palette pal;
    if (!Palette::byName(entry.colour, &pal)) {
        *error = entry.name + ": unknown colour '" + entry.colour + "'";
        return false;
    }
    float w = float(canvas.width()), h = float(canvas.height());
    // True for a style that ends in "-pressed", such as "icon-pressed". The size test keeps size()
    // - 8 from wrapping round on shorter names.
    bool pressed = entry.style.size() > 8 && entry.style.compare(entry.style.size() - 8, 8, "-pressed") == 0;
    Ctx k{
        canvas, entry, pal, w, h, std::min(w, h), w / 2, h / 2, trailingNumber(entry.name), hashName(entry.name),
        pressed};
    it->second(k);
    return true;
}
