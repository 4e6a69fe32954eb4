#pragma once

#include <map>
#include <string>

// The request signature the backend recomputes: every byte of the recipe is
// part of the wire format.
class PubSignUtil {
public:
    // md5hex(link + "&" + md5hex(key)), link being the filtered pairs sorted by name.
    static std::string getSign(std::map<std::string, std::string> params, std::string key);

    // Drops the entries that never take part in a signature.
    static std::map<std::string, std::string> paraFilter(std::map<std::string, std::string> params);

    // name=value pieces joined by "&", in name order (a map is always sorted;
    // the flag is kept for callers). encode URL-encodes the values.
    static std::string createLinkString(std::map<std::string, std::string> params, bool sort, bool encode);

    // "" for an empty text, otherwise its lower-case hex MD5.
    static std::string md5Summary(std::string text);
};
