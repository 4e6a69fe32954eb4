#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// An MD5 context (RFC 1321). Constructed from a text, it digests the text's
// bytes and finalizes at once; update() and finalize() serve longer inputs.
class PubMd5Util {
public:
    PubMd5Util();
    explicit PubMd5Util(const std::string& text);

    void update(const void* data, size_t length);
    void update(const std::string& text) { update(text.data(), text.size()); }
    void finalize();

    // 32 lower-case hex digits; "" while the context is not finalized.
    std::string hexdigest() const;

private:
    void transform(const uint8_t block[64]);

    uint32_t state_[4];
    uint64_t bitCount_ = 0;
    uint8_t buffer_[64] = {};
    uint8_t digest_[16] = {};
    bool finalized_ = false;
};

// The MD5 digest of the text's bytes as 32 lower-case hex digits.
std::string md5(const std::string& text);
