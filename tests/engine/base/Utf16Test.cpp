// Text to and from a Java host's UTF-16.
#include <gtest/gtest.h>

#include "engine/base/Utf16.h"

using engine::utf16ToUtf8;
using engine::utf8ToUtf16;

namespace {

TEST(Utf16, ValidTextGoesThereAndBackUnchanged) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"", u""},
        {"CODE-9&x=1", u"CODE-9&x=1"},
        {"小明", u"小明"},
        {"é\xC2\x80", u"é\u0080"},
        // Beyond the basic plane: a surrogate pair in Java, four bytes here.
        {"😀", u"\U0001F600"},
        {"邀请码 AB12 😀", u"邀请码 AB12 \U0001F600"},
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        // A NUL is a character like any other (not the VM's two-byte form).
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8);
    }
}

TEST(Utf16, BrokenInputBecomesReplacementCharacters) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const Case bytes[] = {
        {"\xFF", u"\uFFFD"},
        {"a\x80z", u"a\uFFFDz"},
        // Cut short: each byte of the broken sequence stands alone.
        {"\xE4\xB8", u"\uFFFD\uFFFD"},
        // Overlong forms, an encoded surrogate (the VM's own form of 😀) and a value past U+10FFFF.
        {"\xC0\xAF", u"\uFFFD\uFFFD"},
        {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"\xED\xA0\xBD\xED\xB8\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : bytes) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16);
    }
    // Lone surrogates from Java.
    EXPECT_EQ(utf16ToUtf8(std::u16string(u"a") + char16_t(0xD83D)), "a\xEF\xBF\xBD");
    EXPECT_EQ(utf16ToUtf8(std::u16string(1, char16_t(0xDE00)) + u"b"), std::string("\xEF\xBF\xBD") + "b");
    EXPECT_EQ(utf16ToUtf8(std::u16string{char16_t(0xDE00), char16_t(0xD83D)}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
