/*
 * Splits form text into fields and converts them on request. parse() decodes names but stores
 * values undecoded, so raw() returns them as sent, while value() decodes them on each call.
 */
#include "FormParams.h"

#include <climits>

namespace devserver {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Empty pieces and empty names are dropped, and a name without an equals sign gets an empty value:
// a=1&&b gives a with 1 and b with nothing. Calls add up, since nothing is cleared.
void FormParams::parse(const std::string& text) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) {
            std::string piece = text.substr(start, end - start);
            size_t eq = piece.find('=');
            std::string name = percentDecode(piece.substr(0, eq), false);
            std::string value = eq == std::string::npos ? "" : piece.substr(eq + 1);
            if (!name.empty()) raw_.emplace(name, value);
        }
        start = end + 1;
    }
}

std::string FormParams::raw(const std::string& name) const {
    auto it = raw_.find(name);
    return it == raw_.end() ? "" : it->second;
}

std::string FormParams::value(const std::string& name) const {
    return percentDecode(raw(name), true);
}

// Reads the undecoded value, so a digit sent as %31 is refused.
bool FormParams::intValue(const std::string& name, int32_t& out) const {
    auto it = raw_.find(name);
    return it != raw_.end() && parseInt32(it->second, out);
}

std::string FormParams::percentDecode(const std::string& text, bool plusAsBlank) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Takes an escape only with two hex digits after it: %2F becomes 2 * 16 + 15 = 47, a
        // slash. A broken one such as %4 is copied as it stands.
        if (c == '%' && i + 2 < text.size()) {
            int hi = hexDigit(text[i + 1]);
            int lo = hexDigit(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += (plusAsBlank && c == '+') ? ' ' : c;
    }
    return out;
}

bool FormParams::parseInt32(const std::string& text, int32_t& out) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i == text.size()) return false;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
        // One past INT_MAX is let through so that -2147483648 can be read; 2147483648 without the
        // sign fails the check below. Stopping here also keeps value from overflowing.
        if (value > static_cast<long long>(INT_MAX) + 1) return false;
    }
    if (negative) value = -value;
    if (value < INT_MIN || value > INT_MAX) return false;
    out = static_cast<int32_t>(value);
    return true;
}

}  // namespace devserver
