#include "core/PubCustomStringUtil.h"

std::vector<std::string> PubCustomStringUtil::splitStr(std::string str, std::string pattern) {
    if (pattern.empty()) return {str};
    std::vector<std::string> pieces;
    // The appended separator closes the last piece, so a trailing separator
    // yields an empty last piece.
    str += pattern;
    const size_t n = str.size();
    size_t i = 0;
    while (i < n) {
        size_t p = str.find(pattern, i);
        if (p == std::string::npos) break;
        pieces.push_back(str.substr(i, p - i));
        i = p + pattern.size();
    }
    return pieces;
}
