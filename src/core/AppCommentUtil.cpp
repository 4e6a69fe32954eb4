#include "core/AppCommentUtil.h"

#include <sstream>

#include "core/PubCustomStringUtil.h"

std::vector<std::string> AppCommentUtil::splitStr(std::string str, std::string pattern) {
    return PubCustomStringUtil::splitStr(std::move(str), std::move(pattern));
}

std::string AppCommentUtil::getConfigParamWithKey(std::string key, std::string params) {
    for (const std::string& piece : splitStr(std::move(params), "&")) {
        std::vector<std::string> parts = splitStr(piece, "=");
        if (parts.size() == 2 && parts[0] == key) return parts[1];
    }
    return "";
}

std::string AppCommentUtil::UrlEncode(const std::string& str) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(str.size() * 3);
    for (unsigned char c : str) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

bool AppCommentUtil::isNumber(const std::string& str) {
    std::istringstream in(str);
    double value = 0;
    in >> value;
    if (in.fail()) return false;
    in >> std::ws;
    return in.eof();
}
