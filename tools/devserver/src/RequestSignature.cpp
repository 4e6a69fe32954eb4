/*
 * Hashes text to lowercase hex MD5, builds a signature from named values and a key, and compares
 * two signatures. An MD5 failure shows up as an empty string.
 */
#include "RequestSignature.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace devserver {

std::string RequestSignature::md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1) return "";
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 0x0f];
    }
    return out;
}

std::string RequestSignature::sign(const std::map<std::string, std::string>& params, const std::string& key) {
    // std::map orders by unsigned byte comparison, which is the order the game signs in.
    std::string link;
    bool first = true;
    for (const auto& [name, value] : params) {
        // The signature cannot cover itself, so it and signMethod are left out, as are unnamed
        // values.
        if (name.empty() || name == "signature" || name == "signMethod") continue;
        if (!first) link += '&';
        first = false;
        link += name;
        link += '=';
        link += value;
    }
    // Added even when no pair was joined or the key is empty: a=1 and b=2 give "a=1&b=2&" before
    // the key's hash.
    link += '&';
    if (!key.empty()) link += md5Hex(key);
    return md5Hex(link);
}

bool RequestSignature::sameSignature(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace devserver
