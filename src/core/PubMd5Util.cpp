/*
 * Computes MD5 incrementally: update passes whole 64-byte blocks to transform and keeps the rest
 * in buffer_, then finalize pads, appends the length and writes the digest. bitCount_ serves both
 * as the message length and, through its low bits, as the fill level of buffer_. Calls go update
 * as often as needed, then finalize, then hexdigest; updates after finalize are ignored.
 */
#include "core/PubMd5Util.h"

#include <cstring>

namespace {

// Per-round shift amounts and the sine-derived constants of RFC 1321.
constexpr uint32_t kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

inline uint32_t rotateLeft(uint32_t x, uint32_t n) {
    // Needs n from 1 to 31, which kShift keeps to; n of 0 would shift by 32, which is undefined.
    return (x << n) | (x >> (32 - n));
}

}  // namespace

PubMd5Util::PubMd5Util() : state_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

PubMd5Util::PubMd5Util(const std::string& text) : PubMd5Util() {
    update(text);
    finalize();
}

void PubMd5Util::update(const void* data, size_t length) {
    if (finalized_) return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Bytes already waiting in buffer_: after 70 bytes the count is 560 bits, which gives 6.
    size_t used = static_cast<size_t>((bitCount_ >> 3) & 63);
    bitCount_ += static_cast<uint64_t>(length) << 3;

    size_t i = 0;
    if (used > 0) {
        size_t take = 64 - used;
        if (length < take) {
            std::memcpy(buffer_ + used, bytes, length);
            return;
        }
        std::memcpy(buffer_ + used, bytes, take);
        transform(buffer_);
        // The first bytes went into completing the buffered block, so the direct blocks start
        // after them.
        i = take;
    }
    for (; i + 64 <= length; i += 64) transform(bytes + i);
    // At most 63 bytes remain, and they go to the start of buffer_, where the next call's fill
    // level expects them.
    std::memcpy(buffer_, bytes + i, length - i);
}

void PubMd5Util::finalize() {
    if (finalized_) return;
    uint8_t lengthBytes[8];
    // Taken before padding, because update adds the padding to bitCount_ as well. The low byte
    // comes first.
    for (int k = 0; k < 8; ++k) lengthBytes[k] = static_cast<uint8_t>(bitCount_ >> (8 * k));

    // Pad with 0x80 and zeros up to 56 bytes mod 64, then the bit count.
    static const uint8_t kPadding[64] = {0x80};
    size_t used = static_cast<size_t>((bitCount_ >> 3) & 63);
    // Stopping at 56 leaves room for the 8 length bytes. A fill of 3 takes 53 padding bytes; a
    // fill of 60 has no room left and takes 60, ending at 56 of the next block.
    size_t padLength = used < 56 ? 56 - used : 120 - used;
    update(kPadding, padLength);
    // Completes the last block, so transform has run and state_ is final before the digest is read
    // from it.
    update(lengthBytes, 8);

    for (int w = 0; w < 4; ++w)
        for (int k = 0; k < 4; ++k) digest_[w * 4 + k] = static_cast<uint8_t>(state_[w] >> (8 * k));
    // Set last: update returns at once when this is true, and the padding would be dropped.
    finalized_ = true;
}

std::string PubMd5Util::hexdigest() const {
    if (!finalized_) return "";
    static const char kHex[] = "0123456789abcdef";
    std::string out(32, '0');
    for (int k = 0; k < 16; ++k) {
        out[2 * k] = kHex[digest_[k] >> 4];
        out[2 * k + 1] = kHex[digest_[k] & 15];
    }
    return out;
}

void PubMd5Util::transform(const uint8_t block[64]) {
    // Words are assembled low byte first by shifting, so the digest does not depend on the
    // processor's byte order.
    uint32_t m[16];
    for (int k = 0; k < 16; ++k)
        m[k] = uint32_t(block[4 * k]) | uint32_t(block[4 * k + 1]) << 8 | uint32_t(block[4 * k + 2]) << 16 |
               uint32_t(block[4 * k + 3]) << 24;

    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    for (uint32_t i = 0; i < 64; ++i) {
        uint32_t f, g;
        // Each group of 16 steps has its own mixing function and its own order of reading the
        // words: step 17 reads word (5 * 17 + 1) & 15 = 6.
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) & 15;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) & 15;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) & 15;
        }
        uint32_t next = d;
        d = c;
        c = b;
        b = b + rotateLeft(a + f + kSine[i] + m[g], kShift[i]);
        a = next;
    }
    // Adding to the earlier state, modulo 2^32, chains each block to the ones before it.
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

std::string md5(const std::string& text) {
    return PubMd5Util(text).hexdigest();
}
