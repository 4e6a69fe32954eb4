/*
 * Checks how request parameters are signed. paraFilter drops the names that are not signed,
 * createLinkString joins the rest as "name=value" pairs with "&", and getSign returns the MD5 of
 * that text, another "&" and the MD5 of the key.
 */
#include <gtest/gtest.h>

#include "core/PubMd5Util.h"
#include "core/PubSignUtil.h"

namespace {
const std::string kKey = "0123456789abcdef0123456789abcdef";
}

TEST(PubSignUtil, SignsTheKnownVector) {
    // The signed text starts with "app=501&type=2&uuid=U1&". A literal result is kept here because
    // the table test below builds its expected value with md5 itself.
    EXPECT_EQ(PubSignUtil::getSign({{"app", "501"}, {"type", "2"}, {"uuid", "U1"}}, kKey),
              "2a73ab6c86aa763f81b4b64625596d16");
}

TEST(PubSignUtil, SignatureIsTheDigestOfTheLinkAndTheKeyDigest) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> params;
        std::string signedText;  // before "&" and the key's digest
    };
    // "signature", "signMethod" and an empty name are left out, while an empty value stays. Pairs
    // follow the byte order of the names: "A" comes before "a", and "level_category" before
    // "levelid" because "_" sorts before "i".
    const Case cases[] = {
        {"empty map", {}, ""},
        {"excluded names", {{"signature", "x"}, {"signMethod", "MD5"}, {"", "y"}, {"app", "501"}}, "app=501"},
        {"empty value stays", {{"a", ""}, {"b", "1"}}, "a=&b=1"},
        {"separators in a value are not escaped", {{"v", "a&b=c"}}, "v=a&b=c"},
        {"byte order: upper case first, prefix first, underscore before letters",
         {{"levelid", "2"}, {"level_category", "1"}, {"abc", "4"}, {"a", "2"}, {"Ab", "1"}},
         "Ab=1&a=2&abc=4&level_category=1&levelid=2"},
        {"utf-8 value unencoded", {{"event_name", "成语接龙过关奖励"}}, "event_name=成语接龙过关奖励"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PubSignUtil::createLinkString(PubSignUtil::paraFilter(c.params), true, false),
                  c.signedText);
        // With no parameters left, the signed text is just "&" and the key's digest.
        EXPECT_EQ(PubSignUtil::getSign(c.params, kKey), md5(c.signedText + "&" + md5(kKey)));
    }
    EXPECT_EQ(PubSignUtil::getSign({}, kKey), "eb0cfb685026d254ca4be8204eba6a1e");
}

TEST(PubSignUtil, EmptyKeyAndEmptyTextDigests) {
    // md5Summary turns an empty key into empty text, unlike md5, so nothing follows the "&" in the
    // signed text.
    EXPECT_EQ(PubSignUtil::md5Summary(""), "");
    EXPECT_EQ(md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(PubSignUtil::getSign({{"app", "501"}}, ""), md5("app=501&"));
}

TEST(PubSignUtil, LinkStringCanEncodeValues) {
    // The last argument turns on encoding of the values, with a space as "+" and "&" as "%26";
    // signing passes it as false.
    EXPECT_EQ(PubSignUtil::createLinkString({{"n", "a b&"}, {"m", "1"}}, true, true), "m=1&n=a+b%26");
}
