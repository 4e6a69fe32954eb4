#pragma once

#include <string>

namespace engine {

// Text between the library's UTF-8 and the UTF-16 of a Java host. Both ways
// are lossless for valid text (characters beyond the basic plane, such as
// emoji, become surrogate pairs and back); each invalid byte or lone
// surrogate becomes U+FFFD, so no input yields a malformed string.
std::u16string utf8ToUtf16(const std::string& text);
std::string utf16ToUtf8(const char16_t* text, size_t length);
inline std::string utf16ToUtf8(const std::u16string& text) {
    return utf16ToUtf8(text.data(), text.size());
}

}  // namespace engine
