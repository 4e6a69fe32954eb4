/*
 * Converts between UTF-8 and UTF-16, putting U+FFFD in place of malformed input instead of
 * failing. Both directions size the output for the worst case, write through a raw pointer and
 * shrink to what was written, so the size bounds must hold for whatever a branch writes.
 * utf8ToUtf16 depends on decodeOne moving past at least one byte per call; utf16ToUtf8 sends
 * everything but ASCII through writeUtf8.
 */
#include "engine/base/Utf16.h"

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char c) {
    // Continuation bytes have the bit form 10xxxxxx.
    return (c & 0xC0) == 0x80;
}

// The code point starting at text[i], or U+FFFD for one invalid byte; i moves past it.
char32_t decodeOne(const std::string& text, size_t& i) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        // C0 and C1 are left out because they could only begin overlong forms. minimum is the
        // smallest code point that needs this length.
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        // Bytes 80 to C1 and F5 to FF cannot begin a character.
        ++i;
        return kReplacement;
    }
    if (i + length > text.size()) {
        // A sequence cut off by the end gives one replacement per byte: a final E2 82 becomes two.
        ++i;
        return kReplacement;
    }
    for (size_t k = 1; k < length; ++k) {
        const unsigned char c = static_cast<unsigned char>(text[i + k]);
        if (!isContinuation(c)) {
            // Only the lead is skipped, so the byte that broke the sequence is read again: C3 41
            // gives U+FFFD and then A.
            ++i;
            return kReplacement;
        }
        // For E2 82 AC, cp goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, encoded surrogates and values past U+10FFFF are not text.
    if (cp < minimum || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
        // E0 80 AF decodes to 0x2F, below the minimum of 0x800, and ends up as three replacements.
        ++i;
        return kReplacement;
    }
    i += length;
    return cp;
}

// Writes cp's UTF-8 bytes at out and returns the end.
char* writeUtf8(char* out, char32_t cp) {
    // The caller must leave room for up to four bytes. U+20AC takes the three-byte branch and
    // gives E2 82 AC.
    if (cp < 0x80) {
        *out++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out++ = static_cast<char>(0xC0 | (cp >> 6));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (cp >> 12));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (cp >> 18));
        *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

}  // namespace

std::u16string utf8ToUtf16(const std::string& text) {
    // Never more units than bytes.
    std::u16string out(text.size(), u'\0');
    char16_t* p = out.data();
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {  // ids, codes and paths are mostly ASCII
            *p++ = c;
            ++i;
            continue;
        }
        const char32_t cp = decodeOne(text, i);
        // Higher code points need a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper
        // bits give D83D and lower ten bits DE00.
        if (cp < 0x10000) {
            *p++ = static_cast<char16_t>(cp);
        } else {
            *p++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            *p++ = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
    }
    out.resize(static_cast<size_t>(p - out.data()));
    return out;
}

std::string utf16ToUtf8(const char16_t* text, size_t length) {
    // At most three bytes for each unit: a pair of four bytes is two units.
    std::string out(length * 3, '\0');
    char* p = out.data();
    for (size_t i = 0; i < length; ++i) {
        const char16_t unit = text[i];
        if (unit < 0x80) {
            *p++ = static_cast<char>(unit);
        } else if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 &&
                   text[i + 1] <= 0xDFFF) {
            p = writeUtf8(p,
                          0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // A high half without a low half after it, or a low half alone; the unit that follows
            // is still read by itself.
            p = writeUtf8(p, kReplacement);
        } else {
            p = writeUtf8(p, unit);
        }
    }
    out.resize(static_cast<size_t>(p - out.data()));
    return out;
}

}  // namespace engine
