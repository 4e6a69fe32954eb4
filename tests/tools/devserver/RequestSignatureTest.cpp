/*
 * Checks the request signature: the MD5 of the sorted name=value pairs, then "&", then the MD5 of
 * the key in hex. One test pins a fixed digest, while the table rebuilds the expected value with
 * md5Hex, which is itself checked against published digests.
 */
#include <gtest/gtest.h>

#include "RequestSignature.h"

using devserver::RequestSignature;

namespace {

const std::string kDevKey = "0123456789abcdef0123456789abcdef";

// The literal digest catches an error that sign and md5Hex might share, which the table below
// could not show.
TEST(RequestSignatureTest, SignsTheKnownVector) {
    EXPECT_EQ(RequestSignature::sign({{"app", "501"}, {"type", "2"}, {"uuid", "U1"}}, kDevKey),
              "2a73ab6c86aa763f81b4b64625596d16");
}

TEST(RequestSignatureTest, SignsTheLinkTextFollowedByTheKeyDigest) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> params;
        std::string text;  // what must be digested, before "&" + md5(key)
    };
    // Byte order puts "_" (0x5F) before "i" (0x69), so level_category precedes levelid, and "B"
    // (0x42) before "b" (0x62). Values are not escaped, so an & inside one goes into the digest as
    // it is.
    const Case cases[] = {
        {"sorted by byte order, underscore first",
         {{"levelid", "3"}, {"level_category", "c"}, {"app", "501"}},
         "app=501&level_category=c&levelid=3"},
        {"excluded names drop out",
         {{"signature", "x"}, {"signMethod", "md5"}, {"", "e"}, {"app", "501"}},
         "app=501"},
        {"values unchanged, & and = included", {{"a", "x&y=z"}, {"b", ""}}, "a=x&y=z&b="},
        {"upper case sorts first", {{"b", "1"}, {"B", "2"}, {"bb", "3"}}, "B=2&b=1&bb=3"},
        {"empty map", {}, ""},
        {"negative number as sent", {{"goldcoin", "-300"}}, "goldcoin=-300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string expected = RequestSignature::md5Hex(c.text + "&" + RequestSignature::md5Hex(kDevKey));
        EXPECT_EQ(RequestSignature::sign(c.params, kDevKey), expected);
    }
}

TEST(RequestSignatureTest, Md5MatchesRfc1321) {
    EXPECT_EQ(RequestSignature::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(RequestSignature::md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // Both sides are equal only if the literal is compiled as UTF-8, the encoding whose bytes are
    // digested.
    EXPECT_EQ(RequestSignature::md5Hex("智趣方舟"),
              RequestSignature::md5Hex("\xe6\x99\xba\xe8\xb6\xa3\xe6\x96\xb9\xe8\x88\x9f"));
}

TEST(RequestSignatureTest, AnEmptyKeyAddsOnlyTheSeparator) {
    EXPECT_EQ(RequestSignature::sign({{"app", "501"}}, ""), RequestSignature::md5Hex("app=501&"));
}

// A matching beginning is not enough: "ab" must not pass for "abc", nor an empty string for "a".
TEST(RequestSignatureTest, ComparesWholeSignatures) {
    EXPECT_TRUE(RequestSignature::sameSignature("abc", "abc"));
    EXPECT_FALSE(RequestSignature::sameSignature("abc", "abd"));
    EXPECT_FALSE(RequestSignature::sameSignature("abc", "ab"));
    EXPECT_FALSE(RequestSignature::sameSignature("", "a"));
}

}  // namespace
