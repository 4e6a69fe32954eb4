#include "render/OffscreenTarget.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "render/CopyCache.h"

namespace engine {

void attachRuns(SDL_Surface* s) {
    if (s->w > 0xffff) return;
    auto* info = static_cast<CopyInfo*>(s->userdata);
    if (!info) {
        info = new (std::nothrow) CopyInfo();
        if (!info) return;
        s->userdata = info;
    }
    RowRuns* rr = &info->runs;
    rr->rowFirst.reserve(static_cast<size_t>(s->h) + 1);
    for (int y = 0; y < s->h; ++y) {
        rr->rowFirst.push_back(static_cast<uint32_t>(rr->runs.size()));
        const auto* p = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                          static_cast<size_t>(y) * s->pitch);
        const auto kindAt = [p](int x) {
            const uint32_t a = p[x] >> 24;
            return a == 0 ? RowRuns::Clear : a == 255 ? RowRuns::Opaque : RowRuns::Mixed;
        };
        int x = 0;
        while (x < s->w) {
            const RowRuns::Kind kind = kindAt(x);
            int end = x + 1;
            while (end < s->w && kindAt(end) == kind) ++end;
            if (kind != RowRuns::Clear)
                rr->runs.push_back(RowRuns::Run{uint16_t(x), uint16_t(end - x), kind});
            x = end;
        }
    }
    rr->rowFirst.push_back(static_cast<uint32_t>(rr->runs.size()));
}

namespace {

struct Rgba {
    float r, g, b, a;
};

Rgba factor(BlendFactor f, const Rgba& s, const Rgba& d) {
    switch (f) {
        case BlendFactor::Zero:
            return {0, 0, 0, 0};
        case BlendFactor::One:
            return {1, 1, 1, 1};
        case BlendFactor::SrcColor:
            return s;
        case BlendFactor::OneMinusSrcColor:
            return {1 - s.r, 1 - s.g, 1 - s.b, 1 - s.a};
        case BlendFactor::SrcAlpha:
            return {s.a, s.a, s.a, s.a};
        case BlendFactor::OneMinusSrcAlpha:
            return {1 - s.a, 1 - s.a, 1 - s.a, 1 - s.a};
        case BlendFactor::DstAlpha:
            return {d.a, d.a, d.a, d.a};
        case BlendFactor::OneMinusDstAlpha:
            return {1 - d.a, 1 - d.a, 1 - d.a, 1 - d.a};
        case BlendFactor::DstColor:
            return d;
        case BlendFactor::OneMinusDstColor:
            return {1 - d.r, 1 - d.g, 1 - d.b, 1 - d.a};
    }
    return {1, 1, 1, 1};
}

uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

// Straight-alpha blending as SDL does it: rgb = s*a + d*(1-a), alpha = a + d*(1-a),
// each rounded as x/255. The four channels go through in one 64-bit word,
// 16 bits each (255*255 + 128 fits).
inline uint64_t spreadChannels(uint32_t p) {
    return (p & 0x00ff00ffu) | (uint64_t(p & 0xff00ff00u) << 24);
}

inline uint32_t divide255(uint64_t v) {
    constexpr uint64_t low = 0x00ff00ff00ff00ffull;
    v = ((v + ((v >> 8) & low)) >> 8) & low;
    return uint32_t(v) | uint32_t(v >> 24);
}

constexpr uint64_t kHalf = 0x0080008000800080ull;

// The source's own share of a blend: its colour (alpha counted as 1) times a, plus rounding.
inline uint64_t sourceShare(uint32_t s, uint32_t a) {
    return spreadChannels(s | 0xff000000u) * a + kHalf;
}

inline uint32_t blendPixel(uint32_t s, uint32_t d, uint32_t a) {
    return divide255(sourceShare(s, a) + spreadChannels(d) * (255 - a));
}

// A row under one translucent colour: the same sums in two 32-bit words
// (blue and red, green and alpha), which the compiler turns into vector code.
void blendFillRow(uint32_t* d, int n, uint32_t colour, uint32_t a) {
    const uint32_t inv = 255 - a;
    const uint32_t s = colour | 0xff000000u;
    const uint32_t srb = (s & 0x00ff00ffu) * a + 0x00800080u;
    const uint32_t sag = ((s >> 8) & 0x00ff00ffu) * a + 0x00800080u;
    for (int x = 0; x < n; ++x) {
        const uint32_t v = d[x];
        uint32_t rb = (v & 0x00ff00ffu) * inv + srb;
        uint32_t ag = ((v >> 8) & 0x00ff00ffu) * inv + sag;
        rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
        ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
        d[x] = rb | ag;
    }
}

}  // namespace

std::unique_ptr<OffscreenTarget> OffscreenTarget::create(int widthPixels, int heightPixels) {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, widthPixels, heightPixels, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    std::unique_ptr<OffscreenTarget> t(new OffscreenTarget());
    t->surface_ = s;
    t->width_ = widthPixels;
    t->height_ = heightPixels;
    return t;
}

OffscreenTarget::~OffscreenTarget() {
    SDL_FreeSurface(surface_);
    if (kept_) SDL_FreeSurface(kept_);
}

void OffscreenTarget::clear(const Color4B& color) {
    ops_.clear();
    clearPending_ = true;
    frameStart_ = true;
    clearColor_ = (uint32_t(color.a) << 24) | (uint32_t(color.r) << 16) | (uint32_t(color.g) << 8) | color.b;
}

void OffscreenTarget::dropFrame() {
    ops_.clear();
    clearPending_ = false;
    frameStart_ = false;
    known_ = false;
}

// The part of w x h at (left, top) inside the clip, as a new op's area; false when none.
bool OffscreenTarget::placeOp(Op& op, int left, int top, int w, int h, const PixelClip& clip) {
    op.x0 = std::max(left, clip.left);
    op.x1 = std::min(left + w, clip.right);
    op.y0 = std::max(top, clip.top);
    op.y1 = std::min(top + h, clip.bottom);
    return op.x0 < op.x1 && op.y0 < op.y1;
}

void OffscreenTarget::recordBlit(SDL_Surface* src, uint64_t sourceId, int left, int top,
                                 const PixelClip& clip, const Color3B& color, uint8_t opacity, int mode) {
    Op op;
    if (!placeOp(op, left, top, src->w, src->h, clip)) return;
    op.source = src;
    op.sourceId = sourceId;
    op.left = left;
    op.top = top;
    op.color = Color4B(color, opacity);
    op.mode = mode;
    op.opaque = mode == SDL_BLENDMODE_NONE && opacity == 255;
    ops_.push_back(op);
}

void OffscreenTarget::recordFill(int left, int top, int w, int h, const PixelClip& clip,
                                 const Color4B& color) {
    Op op;
    if (!placeOp(op, left, top, w, h, clip)) return;
    op.color = color;
    op.opaque = color.a == 255;
    ops_.push_back(op);
}

void OffscreenTarget::composite(SDL_Surface* s, int left, int top, const PixelClip& clip,
                                const Color3B& color, uint8_t opacity, const BlendFunc& blend) {
    known_ = false;
    const int w = s->w, h = s->h;
    const int cl = clip.left, ct = clip.top, cr = clip.right, cb = clip.bottom;
    const float cr_ = color.r / 255.0f, cg_ = color.g / 255.0f, cb_ = color.b / 255.0f,
                ca_ = opacity / 255.0f;
    for (int y = std::max(top, ct); y < std::min(top + h, cb); ++y) {
        auto* srow =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + size_t(y - top) * s->pitch);
        auto* drow = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface_->pixels) +
                                                 size_t(y) * surface_->pitch);
        for (int x = std::max(left, cl); x < std::min(left + w, cr); ++x) {
            const uint32_t sp = srow[x - left], dp = drow[x];
            const Rgba sc{((sp >> 16) & 0xff) / 255.0f * cr_, ((sp >> 8) & 0xff) / 255.0f * cg_,
                          (sp & 0xff) / 255.0f * cb_, (sp >> 24) / 255.0f * ca_};
            const Rgba dc{((dp >> 16) & 0xff) / 255.0f, ((dp >> 8) & 0xff) / 255.0f, (dp & 0xff) / 255.0f,
                          (dp >> 24) / 255.0f};
            const Rgba fs = factor(blend.src, sc, dc), fd = factor(blend.dst, sc, dc);
            const uint8_t r = toByte(sc.r * fs.r + dc.r * fd.r), g = toByte(sc.g * fs.g + dc.g * fd.g),
                          b = toByte(sc.b * fs.b + dc.b * fd.b), a = toByte(sc.a * fs.a + dc.a * fd.a);
            drow[x] = (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
        }
    }
}

bool OffscreenTarget::Op::operator==(const Op& o) const {
    return sourceId == o.sourceId && x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1 && left == o.left &&
           top == o.top && color.r == o.color.r && color.g == o.color.g && color.b == o.color.b &&
           color.a == o.color.a && mode == o.mode && opaque == o.opaque && clear == o.clear;
}

bool OffscreenTarget::run() {
    if (ops_.empty() && !clearPending_) return false;
    // Whatever lies under the last opaque full-frame picture never shows.
    size_t first = 0;
    for (size_t i = ops_.size(); i-- > 0;) {
        const Op& op = ops_[i];
        if (op.opaque && op.x0 == 0 && op.y0 == 0 && op.x1 == width_ && op.y1 == height_) {
            first = i;
            clearPending_ = false;
            break;
        }
    }
    std::vector<Op> frame;
    frame.reserve(ops_.size() - first + 1);
    if (clearPending_) {
        Op op;
        op.x1 = width_;
        op.y1 = height_;
        op.color = Color4B(uint8_t(clearColor_ >> 16), uint8_t(clearColor_ >> 8), uint8_t(clearColor_),
                           uint8_t(clearColor_ >> 24));
        op.opaque = true;
        op.clear = true;
        frame.push_back(op);
        clearPending_ = false;
    }
    frame.insert(frame.end(), ops_.begin() + static_cast<std::ptrdiff_t>(first), ops_.end());
    ops_.clear();
    if (!frameStart_) {
        // A later batch of the frame: drawn over what is there.
        known_ = false;
        runOps(frame.data(), frame.data() + frame.size());
        return true;
    }
    frameStart_ = false;
    if (known_ && frame == lastOps_) {
        return true;
    }
    const auto sharedLead = [](const std::vector<Op>& a, const std::vector<Op>& b) {
        const size_t n = std::min(a.size(), b.size());
        return static_cast<size_t>(std::mismatch(a.begin(), a.begin() + n, b.begin()).first - a.begin());
    };
    // Pixels a run of drawing touches, blending counted thrice (it reads, mixes and writes).
    const auto drawingWork = [](const std::vector<Op>& ops, size_t from, size_t to) {
        size_t work = 0;
        for (size_t i = from; i < to; ++i) {
            const size_t area = size_t(ops[i].x1 - ops[i].x0) * size_t(ops[i].y1 - ops[i].y0);
            work += ops[i].opaque ? area : 3 * area;
        }
        return work;
    };
    size_t done = 0;
    if (kept_ && !keptOps_.empty() && sharedLead(frame, keptOps_) == keptOps_.size()) {
        SDL_BlitSurface(kept_, nullptr, surface_, nullptr);
        done = keptOps_.size();
    }
    // Keep a longer lead when it repeats the last frame's and drawing it costs
    // more than the copy that brings it back.
    const size_t lead = sharedLead(frame, lastOps_);
    const size_t framePixels = size_t(width_) * size_t(height_);
    if (lead > done && drawingWork(frame, done, lead) > 2 * framePixels) {
        runOps(frame.data() + done, frame.data() + lead);
        if (!kept_) {
            kept_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
            if (kept_) SDL_SetSurfaceBlendMode(kept_, SDL_BLENDMODE_NONE);
        }
        if (kept_) {
            SDL_BlitSurface(surface_, nullptr, kept_, nullptr);
            keptOps_.assign(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(lead));
        }
        done = lead;
    } else if (done == 0) {
        keptOps_.clear();
    }
    runOps(frame.data() + done, frame.data() + frame.size());
    known_ = true;
    lastOps_ = std::move(frame);
    return true;
}

void OffscreenTarget::runOps(const Op* begin, const Op* end) {
    auto* base = static_cast<uint8_t*>(surface_->pixels);
    const size_t pitch = static_cast<size_t>(surface_->pitch);
    for (const Op* it = begin; it != end; ++it) {
        const Op& op = *it;
        const int n = op.x1 - op.x0;
        const Color4B c = op.color;
        if (!op.source) {
            const uint32_t p = (uint32_t(c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
            for (int y = op.y0; y < op.y1; ++y) {
                uint32_t* d = reinterpret_cast<uint32_t*>(base + size_t(y) * pitch) + op.x0;
                if (c.a == 255 || op.clear)
                    std::fill(d, d + n, p);
                else
                    blendFillRow(d, n, p, c.a);
            }
            continue;
        }
        const bool tinted = c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255;
        const auto* info = static_cast<const CopyInfo*>(op.source->userdata);
        if (op.mode == SDL_BLENDMODE_BLEND && !tinted && info && !info->runs.rowFirst.empty()) {
            const RowRuns* rr = &info->runs;
            const int sx0 = op.x0 - op.left, sx1 = op.x1 - op.left;
            for (int y = op.y0; y < op.y1; ++y) {
                const int sy = y - op.top;
                const uint32_t* s = reinterpret_cast<const uint32_t*>(
                    static_cast<const uint8_t*>(op.source->pixels) + size_t(sy) * op.source->pitch);
                uint32_t* row = reinterpret_cast<uint32_t*>(base + size_t(y) * pitch);
                for (uint32_t r = rr->rowFirst[sy]; r < rr->rowFirst[sy + 1]; ++r) {
                    const RowRuns::Run& run = rr->runs[r];
                    const int a = std::max<int>(run.start, sx0);
                    const int b = std::min<int>(run.start + run.length, sx1);
                    if (run.start >= sx1) break;
                    if (a >= b) continue;
                    // Source pixel x lands on target pixel left + x.
                    uint32_t* d = row + (op.left + a);
                    if (run.kind == RowRuns::Opaque)
                        std::copy(s + a, s + b, d);
                    else
                        for (int x = a; x < b; ++x, ++d) *d = blendPixel(s[x], *d, s[x] >> 24);
                }
            }
            continue;
        }
        for (int y = op.y0; y < op.y1; ++y) {
            const uint32_t* s =
                reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(op.source->pixels) +
                                                  size_t(y - op.top) * op.source->pitch) +
                (op.x0 - op.left);
            uint32_t* d = reinterpret_cast<uint32_t*>(base + size_t(y) * pitch) + op.x0;
            if (op.mode == SDL_BLENDMODE_NONE && !tinted) {
                std::copy(s, s + n, d);
            } else if (op.mode == SDL_BLENDMODE_BLEND && !tinted) {
                for (int x = 0; x < n; ++x) {
                    const uint32_t p = s[x], a = p >> 24;
                    if (a == 255)
                        d[x] = p;
                    else if (a != 0)
                        d[x] = blendPixel(p, d[x], a);
                }
            } else {
                for (int x = 0; x < n; ++x) {
                    const uint32_t q = s[x];
                    const uint32_t a = ((q >> 24) * c.a + 127) / 255;
                    const uint32_t p = (a << 24) | ((((q >> 16) & 0xff) * c.r + 127) / 255) << 16 |
                                       ((((q >> 8) & 0xff) * c.g + 127) / 255) << 8 |
                                       (((q & 0xff) * c.b + 127) / 255);
                    if (op.mode == SDL_BLENDMODE_NONE) {
                        d[x] = p;
                    } else if (a == 0) {
                        continue;
                    } else if (op.mode == SDL_BLENDMODE_ADD) {
                        const uint32_t t = d[x];
                        auto add = [&](int shift) {
                            const uint32_t v =
                                ((t >> shift) & 0xff) + (((p >> shift) & 0xff) * a + 127) / 255;
                            return std::min<uint32_t>(255, v) << shift;
                        };
                        d[x] = (t & 0xff000000u) | add(16) | add(8) | add(0);
                    } else {
                        d[x] = a == 255 ? p : blendPixel(p, d[x], a);
                    }
                }
            }
        }
    }
}

}  // namespace engine
