#pragma once

#include <cstdint>
#include <map>
#include <string>

// The name=value text of one request, each pair led by "&", and the values
// it signs. Values go on the wire percent-encoded; the signature is computed
// over the values as they were given, which is what the backend checks.
class RequestPairs {
public:
    // start: the address (and fixed query) the pairs follow; empty for a body.
    explicit RequestPairs(std::string start = std::string()) : text_(std::move(start)) {}

    RequestPairs& add(const std::string& name, const std::string& value, bool sign = false);
    RequestPairs& add(const std::string& name, int64_t value, bool sign = false);
    RequestPairs& add(const std::string& name, int value, bool sign = false) {
        return add(name, static_cast<int64_t>(value), sign);
    }
    RequestPairs& add(const std::string& name, const char* value, bool sign = false) {
        return add(name, std::string(value), sign);
    }
    // Text already in its wire form, appended as it is.
    RequestPairs& addRaw(const std::string& text);
    // A signed value that travels elsewhere (inside the address).
    RequestPairs& signOnly(const std::string& name, const std::string& value);
    // "&signature=" and the signature of the values signed so far.
    RequestPairs& addSignature();

    const std::string& text() const { return text_; }
    const std::map<std::string, std::string>& signedValues() const { return signed_; }

private:
    std::string text_;
    std::map<std::string, std::string> signed_;
};
