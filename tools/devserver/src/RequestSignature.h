#pragma once

#include <map>
#include <string>

namespace devserver {

// The game's request signature: MD5 over the signed pairs sorted by name,
// joined with "&", followed by "&" and the MD5 of the signing key.
class RequestSignature {
public:
    static std::string md5Hex(const std::string& text);
    static std::string sign(const std::map<std::string, std::string>& params, const std::string& key);
    // Compares two signatures without leaking where they differ.
    static bool sameSignature(const std::string& a, const std::string& b);
};

}  // namespace devserver
