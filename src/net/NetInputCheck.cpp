/*
 * Checks strings from outside before they become a file path, an address or part of a query. The
 * path and pair checks scan the text segment by segment, through the helpers in the unnamed
 * namespace, and refuse at the first segment that breaks the rule. Nothing is repaired or stored,
 * so a caller gets a plain yes or no and decides itself what a refusal means.
 */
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

// One name or value: unreserved characters and "%" with two hex digits.
bool isPlainPart(const std::string& text, size_t begin, size_t end, bool allowEmpty) {
    if (begin == end) return allowEmpty;
    for (size_t i = begin; i < end; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (isUnreserved(c)) continue;
        // Both digits must lie inside this part: in "a=%4&b=1" the value ends after "%4", so the
        // escape is refused.
        if (c == '%' && i + 2 < end && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            i += 2;
            continue;
        }
        return false;
    }
    return true;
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
