#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace devserver {

// Name=value pairs of a query string or a request body ("&a=1&b=2").
// The first occurrence of a name wins: the device information that the game
// appends to its account query must not override the pairs before it.
class FormParams {
public:
    void parse(const std::string& text);

    bool has(const std::string& name) const { return raw_.count(name) != 0; }
    // The value as it travelled, which is what the game signs.
    std::string raw(const std::string& name) const;
    // The value percent-decoded, "+" read as a blank.
    std::string value(const std::string& name) const;
    // A decimal integer that fits 32 bits, nothing else.
    bool intValue(const std::string& name, int32_t& out) const;

    static std::string percentDecode(const std::string& text, bool plusAsBlank);
    static bool parseInt32(const std::string& text, int32_t& out);

private:
    std::map<std::string, std::string> raw_;
};

}  // namespace devserver
