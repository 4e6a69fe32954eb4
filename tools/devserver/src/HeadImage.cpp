/*
 * Draws a PNG portrait from an id with no image library or stored file: the id's MD5 picks the
 * colours, so the same id gives the same bytes. The picture is built as raw RGB rows, wrapped in
 * an uncompressed zlib stream and framed as PNG chunks, with CRC-32 and Adler-32 computed here.
 * The id check is a separate function that the drawing does not call.
 */
#include "HeadImage.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "RequestSignature.h"

namespace devserver {

namespace {

uint32_t crc32(const std::string& data) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xffffffffu;
    // Bytes are read as unsigned char, since a negative char would sign-extend into the upper bits
    // of c.
    for (unsigned char b : data) c = table[(c ^ b) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// PNG and the zlib trailer want big-endian numbers, whatever the host's byte order.
void put32(std::string& out, uint32_t v) {
    out += static_cast<char>(v >> 24);
    out += static_cast<char>(v >> 16);
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
}

void chunk(std::string& out, const char* type, const std::string& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    // The CRC covers the type and the data but not the length, so both are joined first.
    std::string body = std::string(type, 4) + data;
    out += body;
    put32(out, crc32(body));
}

// A zlib stream of stored (uncompressed) deflate blocks: small enough for a
// 96-pixel head and needs no compressor.
std::string zlibStored(const std::string& raw) {
    std::string out = "\x78\x01";
    size_t pos = 0;
    // Runs at least once, so empty input still yields the final block that deflate requires.
    do {
        size_t n = std::min<size_t>(65535, raw.size() - pos);
        bool last = pos + n == raw.size();
        out += static_cast<char>(last ? 1 : 0);
        // Length and its complement are 16-bit little-endian, hence the 65535 cap per block.
        out += static_cast<char>(n & 0xff);
        out += static_cast<char>(n >> 8);
        out += static_cast<char>(~n & 0xff);
        out += static_cast<char>((~n >> 8) & 0xff);
        out.append(raw, pos, n);
        pos += n;
    } while (pos < raw.size());
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        // Adler-32, taken over the raw bytes and not the block headers.
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(out, (b << 16) | a);
    return out;
}

}  // namespace

bool HeadImage::validId(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-';
        if (!ok) return false;
    }
    return true;
}

std::string HeadImage::png(const std::string& id) {
    std::string hash = RequestSignature::md5Hex("head:" + id);
    // Digest byte i is hex digits 2i and 2i+1. Halved and added to 128 it stays within 128..255,
    // so a background channel cannot overflow; byte 200 gives 228, and 114 for the figure.
    auto byteAt = [&](int i) { return static_cast<uint8_t>(std::stoi(hash.substr(i * 2, 2), nullptr, 16)); };
    // Pastel background, a darker figure of the same hue.
    uint8_t bg[3] = {static_cast<uint8_t>(128 + byteAt(0) / 2), static_cast<uint8_t>(128 + byteAt(1) / 2),
                     static_cast<uint8_t>(128 + byteAt(2) / 2)};
    uint8_t fg[3] = {static_cast<uint8_t>(bg[0] / 2), static_cast<uint8_t>(bg[1] / 2),
                     static_cast<uint8_t>(bg[2] / 2)};

    const int s = kSize;
    std::string raw;
    raw.reserve(static_cast<size_t>(s) * (s * 3 + 1));
    for (int y = 0; y < s; ++y) {
        raw += '\0';  // no filter
        for (int x = 0; x < s; ++x) {
            int hx = x - s / 2, hy = y - s * 38 / 100;  // head
            int bx = x - s / 2, by = y - s;             // shoulders
            bool head = hx * hx + hy * hy <= (s / 5) * (s / 5);
            // The circle is centred on the bottom edge, so just its upper half shows.
            bool body = bx * bx + by * by <= (s * 42 / 100) * (s * 42 / 100);
            const uint8_t* c = (head || body) ? fg : bg;
            raw += static_cast<char>(c[0]);
            raw += static_cast<char>(c[1]);
            raw += static_cast<char>(c[2]);
        }
    }

    std::string out = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    put32(ihdr, s);
    put32(ihdr, s);
    ihdr += '\x08';  // bit depth
    ihdr += '\x02';  // RGB
    // Compression, filter and interlace methods, all zero.
    ihdr += std::string(3, '\0');
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", zlibStored(raw));
    chunk(out, "IEND", "");
    return out;
}

}  // namespace devserver
