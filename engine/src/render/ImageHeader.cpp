#include "render/ImageHeader.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace engine {
namespace {

uint32_t big16(const unsigned char* p) {
    return (uint32_t(p[0]) << 8) | p[1];
}

uint32_t big32(const unsigned char* p) {
    return (big16(p) << 16) | big16(p + 2);
}

uint32_t little16(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8);
}

uint32_t little24(const unsigned char* p) {
    return little16(p) | (uint32_t(p[2]) << 16);
}

int clampSide(uint32_t v) {
    return v > uint32_t(1) << 30 ? 1 << 30 : static_cast<int>(v);
}

// Walks the markers up to the first frame header, which holds the size.
void readJpeg(std::FILE* f, ImageHeader& out) {
    if (std::fseek(f, 2, SEEK_SET) != 0) return;
    for (int segments = 0; segments < 1024; ++segments) {
        int c = std::fgetc(f);
        if (c != 0xff) return;
        while (c == 0xff) c = std::fgetc(f);  // fill bytes
        if (c == EOF || c == 0) return;
        const int marker = c;
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) continue;  // no length
        if (marker == 0xd9 || marker == 0xda) return;  // end, or scan data before any frame
        unsigned char len[2];
        if (std::fread(len, 1, 2, f) != 2) return;
        const uint32_t length = big16(len);
        if (length < 2) return;
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 &&
                           marker != 0xcc;
        if (frame) {
            unsigned char sof[5];
            if (length < 7 || std::fread(sof, 1, 5, f) != 5) return;
            out.height = static_cast<int>(big16(sof + 1));
            out.width = static_cast<int>(big16(sof + 3));
            return;
        }
        if (std::fseek(f, static_cast<long>(length) - 2, SEEK_CUR) != 0) return;
    }
}

void readWebp(const unsigned char* h, size_t n, ImageHeader& out) {
    if (n < 30) return;
    if (std::memcmp(h + 12, "VP8X", 4) == 0) {
        out.width = clampSide(little24(h + 24) + 1);
        out.height = clampSide(little24(h + 27) + 1);
    } else if (std::memcmp(h + 12, "VP8L", 4) == 0 && h[20] == 0x2f) {
        const uint32_t bits = uint32_t(h[21]) | (uint32_t(h[22]) << 8) | (uint32_t(h[23]) << 16) |
                              (uint32_t(h[24]) << 24);
        out.width = static_cast<int>((bits & 0x3fff) + 1);
        out.height = static_cast<int>(((bits >> 14) & 0x3fff) + 1);
    } else if (std::memcmp(h + 12, "VP8 ", 4) == 0 && h[23] == 0x9d && h[24] == 0x01 && h[25] == 0x2a) {
        out.width = static_cast<int>(little16(h + 26) & 0x3fff);
        out.height = static_cast<int>(little16(h + 28) & 0x3fff);
    }
}

}  // namespace

ImageHeader readImageHeader(const std::string& path) {
    ImageHeader out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    unsigned char head[32];
    const size_t n = std::fread(head, 1, sizeof head, f);
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (n >= 8 && std::memcmp(head, kPng, 8) == 0) {
        out.kind = ImageKind::Png;
        if (n >= 24 && std::memcmp(head + 12, "IHDR", 4) == 0) {
            out.width = clampSide(big32(head + 16));
            out.height = clampSide(big32(head + 20));
        }
    } else if (n >= 3 && head[0] == 0xff && head[1] == 0xd8 && head[2] == 0xff) {
        out.kind = ImageKind::Jpeg;
        readJpeg(f, out);
    } else if (n >= 16 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WEBP", 4) == 0) {
        out.kind = ImageKind::Webp;
        readWebp(head, n, out);
    }
    std::fclose(f);
    return out;
}

}  // namespace engine
