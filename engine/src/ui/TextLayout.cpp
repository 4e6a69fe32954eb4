#include "engine/ui/TextLayout.h"

namespace engine {
namespace {

// Continuation bytes and invalid lead bytes count as length 1, so a scan over broken text still
// moves forward.
size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xe) return 3;
    if ((lead >> 3) == 0x1e) return 4;
    return 1;
}

bool isSpace(const std::string& c) {
    return c == " " || c == "\t";
}

void trimTrailingSpaces(std::string& s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
}

}  // namespace

std::vector<std::string> TextLayout::splitCharacters(const std::string& text) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        size_t n = sequenceLength(static_cast<unsigned char>(text[i]));
        // A sequence cut off by the end of the text is taken one byte at a time.
        if (i + n > text.size()) n = 1;
        // Setting n to 1 also ends this loop. The lead byte then stands alone and the next round
        // starts at the byte after it.
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) n = 1;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// Expects one element from splitCharacters(), since the length alone picks the bit layout. For
// example, the bytes E4 B8 AD give 0x4000 + 0xE00 + 0x2D = 0x4E2D. A stray single byte is returned
// as its own value, too low for isCJK().
unsigned TextLayout::decode(const std::string& c) {
    if (c.empty()) return 0;
    const auto* b = reinterpret_cast<const unsigned char*>(c.data());
    switch (c.size()) {
        case 2:
            return ((b[0] & 0x1fu) << 6) | (b[1] & 0x3fu);
        case 3:
            return ((b[0] & 0x0fu) << 12) | ((b[1] & 0x3fu) << 6) | (b[2] & 0x3fu);
        case 4:
            return ((b[0] & 0x07u) << 18) | ((b[1] & 0x3fu) << 12) | ((b[2] & 0x3fu) << 6) | (b[3] & 0x3fu);
        default:
            return b[0];
    }
}

bool TextLayout::isCJK(unsigned cp) {
    return (cp >= 0x2e80 && cp <= 0x9fff) || (cp >= 0xac00 && cp <= 0xd7af) ||
           (cp >= 0xf900 && cp <= 0xfaff) || (cp >= 0xfe30 && cp <= 0xfe4f) ||
           (cp >= 0xff00 && cp <= 0xffef) || (cp >= 0x20000 && cp <= 0x3ffff);
}

// Spaces and CJK characters each become a piece of their own, which allows a break on either side
// of them; other characters gather into words. "ab中c" gives "ab", "中", "c". Joining the pieces
// restores the text exactly.
std::vector<std::string> TextLayout::splitBreakable(const std::string& text) {
    std::vector<std::string> pieces;
    std::string word;
    for (const std::string& c : splitCharacters(text)) {
        if (isSpace(c) || isCJK(decode(c))) {
            if (!word.empty()) pieces.push_back(std::move(word));
            // A moved-from string has no guaranteed content, so it is emptied before reuse.
            word.clear();
            pieces.push_back(c);
        } else {
            word += c;
        }
    }
    if (!word.empty()) pieces.push_back(std::move(word));
    return pieces;
}

bool TextLayout::isClosingPunctuation(unsigned cp) {
    switch (cp) {
        case ',': case '.': case ';': case ':': case '?': case '!': case ')': case ']': case '}':
        case 0x2019:  // ’
        case 0x201d:  // ”
        case 0x2026:  // …
        case 0x3001:  // 、
        case 0x3002:  // 。
        case 0x3009:  // 〉
        case 0x300b:  // 》
        case 0x300d:  // 」
        case 0x300f:  // 』
        case 0x3011:  // 】
        case 0x3015:  // 〕
        case 0xff01:  // ！
        case 0xff09:  // ）
        case 0xff0c:  // ，
        case 0xff0e:  // ．
        case 0xff1a:  // ：
        case 0xff1b:  // ；
        case 0xff1f:  // ？
        case 0xff3d:  // ］
        case 0xff5d:  // ｝
            return true;
        default:
            return false;
    }
}

bool TextLayout::isOpeningPunctuation(unsigned cp) {
    switch (cp) {
        case '(': case '[': case '{':
        case 0x2018:  // ‘
        case 0x201c:  // “
        case 0x3008:  // 〈
        case 0x300a:  // 《
        case 0x300c:  // 「
        case 0x300e:  // 『
        case 0x3010:  // 【
        case 0x3014:  // 〔
        case 0xff08:  // （
        case 0xff3b:  // ［
        case 0xff5b:  // ｛
            return true;
        default:
            return false;
    }
}

std::vector<std::string> TextLayout::splitUnbreakable(const std::string& text) {
    std::vector<std::string> units;
    bool open = false;  // the last unit ends with opening punctuation
    for (std::string& piece : splitBreakable(text)) {
        const std::vector<std::string> chars = splitCharacters(piece);
        const bool space = isSpace(piece);
        if (!units.empty() && !space && (open || isClosingPunctuation(decode(chars.front())))) {
            // Closing punctuation takes the character before it down with it,
            // across any spaces between them.
            std::string glued;
            while (units.size() > 1 && isSpace(units.back())) {
                glued = units.back() + glued;
                units.pop_back();
            }
            units.back() += glued + piece;
        } else {
            units.push_back(std::move(piece));
        }
        if (!space) open = isOpeningPunctuation(decode(chars.back()));
    }
    return units;
}

// Steps back over continuation bytes, at most three, and erases from there, so a multi-byte
// character goes as a whole.
void TextLayout::popBack(std::string& text) {
    if (text.empty()) return;
    size_t i = text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xc0) == 0x80 && text.size() - i < 4) --i;
    text.erase(i);
}

std::vector<TextLayout::Line> TextLayout::wrap(const std::string& text, float maxWidth,
                                               const Measure& measure) {
    std::vector<Line> lines;
    auto emit = [&](std::string s) {
        trimTrailingSpaces(s);
        lines.push_back(Line{s, s.empty() ? 0.0f : measure(s)});
    };
    size_t start = 0;
    while (true) {
        const size_t nl = text.find('\n', start);
        std::string paragraph = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        if (maxWidth <= 0) {
            emit(paragraph);
        } else {
            std::string line;
            bool continued = false;  // spaces do not start a wrapped line
            auto wrapLine = [&]() {
                emit(line);
                line.clear();
                continued = true;
            };
            for (const std::string& piece : splitUnbreakable(paragraph)) {
                if (line.empty() && continued && isSpace(piece)) continue;
                std::string candidate = line + piece;
                std::string trimmed = candidate;
                trimTrailingSpaces(trimmed);
                if (trimmed.empty() || measure(trimmed) <= maxWidth) {
                    line = std::move(candidate);
                    continue;
                }
                if (isSpace(piece)) {
                    wrapLine();
                    continue;
                }
                std::string rest = piece;
                if (!line.empty()) {
                    std::string t = line;
                    trimTrailingSpaces(t);
                    if (!t.empty()) wrapLine();
                }
                if (measure(rest) <= maxWidth) {
                    line = rest;
                    continue;
                }
                // A word wider than the line: break it between characters.
                for (const std::string& c : splitCharacters(rest)) {
                    if (!line.empty() && measure(line + c) > maxWidth) wrapLine();
                    line += c;
                }
            }
            emit(line);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace engine
