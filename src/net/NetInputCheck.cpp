#include "net/NetInputCheck.h"

#include <strings.h>

#include <cctype>

namespace {

bool leavesFolder(const std::string& path) {
    if (path.empty()) return false;
    if (path[0] == '/') return true;
    // The explicit length 3 keeps the NUL in the searched set; built from the bare literal, the
    // string would end before it.
    if (path.find_first_of(std::string("\\#\0", 3)) != std::string::npos) return true;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        // Compares whole segments, so "a/../b" is refused while "a..b/c" passes.
        if (path.compare(start, end - start, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

bool isUnreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

// "%" and two hex digits at i, inside [i, end).
bool isEscapeAt(const std::string& text, size_t i, size_t end) {
    return text[i] == '%' && i + 2 < end && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
           std::isxdigit(static_cast<unsigned char>(text[i + 2]));
}

// One name or value: unreserved characters and "%" with two hex digits.
bool isPlainPart(const std::string& text, size_t begin, size_t end, bool allowEmpty) {
    if (begin == end) return allowEmpty;
    for (size_t i = begin; i < end; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (isUnreserved(c)) continue;
        if (isEscapeAt(text, i, end)) {
            i += 2;
            continue;
        }
        return false;
    }
    return true;
}

// One name or value, percent-encoded where it is not plain; false for a control character.
bool encodePart(const std::string& text, size_t begin, size_t end, std::string& out) {
    static const char kHex[] = "0123456789ABCDEF";
    for (size_t i = begin; i < end; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) return false;
        if (isUnreserved(c)) {
            out += static_cast<char>(c);
        } else if (isEscapeAt(text, i, end)) {
            out.append(text, i, 3);
            i += 2;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return true;
}

int hexValue(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return std::isdigit(u) ? u - '0' : std::tolower(u) - 'a' + 10;
}

// An encoded name as the backend reads it.
std::string decoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (isEscapeAt(text, i, text.size())) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

bool NetInputCheck::isSafeMediaPath(const std::string& folder, const std::string& file) {
    // The folder is checked alone because joining can hide it: ".." and "x" give the
    // harmless-looking "..x".
    return !leavesFolder(folder) && !leavesFolder(folder + file);
}

bool NetInputCheck::isWebUrl(const std::string& url) {
    auto startsWith = [&](const char* scheme) {
        size_t n = std::char_traits<char>::length(scheme);
        return url.size() > n && strncasecmp(url.c_str(), scheme, n) == 0;
    };
    return startsWith("http://") || startsWith("https://");
}

bool NetInputCheck::isPairText(const std::string& text) {
    size_t pos = !text.empty() && text[0] == '&' ? 1 : 0;
    if (pos >= text.size()) return false;
    while (pos <= text.size()) {
        size_t end = text.find('&', pos);
        if (end == std::string::npos) end = text.size();
        size_t eq = text.find('=', pos);
        // A trailing "&" leaves an empty last segment without "=", so "a=1&" is refused.
        if (eq == std::string::npos || eq >= end) return false;
        if (!isPlainPart(text, pos, eq, false) || !isPlainPart(text, eq + 1, end, true)) return false;
        pos = end + 1;
        if (end == text.size()) break;
    }
    return true;
}

bool NetInputCheck::encodePairText(const std::string& text, std::string& out,
                                   std::vector<std::string>* names) {
    out.clear();
    if (names) names->clear();
    size_t pos = !text.empty() && text[0] == '&' ? 1 : 0;
    if (pos >= text.size()) return false;
    std::string encoded;
    std::vector<std::string> found;
    while (true) {
        size_t end = text.find('&', pos);
        if (end == std::string::npos) end = text.size();
        const size_t eq = text.find('=', pos);
        if (eq == std::string::npos || eq >= end || eq == pos) return false;
        std::string name;
        encoded += '&';
        if (!encodePart(text, pos, eq, name)) return false;
        encoded += name;
        encoded += '=';
        if (!encodePart(text, eq + 1, end, encoded)) return false;
        found.push_back(decoded(name));
        if (end == text.size()) break;
        pos = end + 1;
    }
    out = std::move(encoded);
    if (names) *names = std::move(found);
    return true;
}
