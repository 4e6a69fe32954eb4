/*
 * Checks the reader of form-encoded text, which serves request bodies and query strings alike.
 * Pairs go in through parse and come out either as sent, through raw, or decoded, through value;
 * the static helpers for percent escapes and integers are also tested alone.
 */
#include <gtest/gtest.h>

#include "FormParams.h"

using devserver::FormParams;

namespace {

TEST(FormParamsTest, ReadsBodiesAndQueriesAlike) {
    FormParams body;
    // The leading & must not spoil the first pair, and flag, which has no equals sign, still
    // counts as present.
    body.parse("&userid=0&app=501&event_name=%E7%AD%BE%E5%88%B0+%E5%A5%96&empty=&flag");
    EXPECT_EQ(body.raw("userid"), "0");
    EXPECT_EQ(body.value("event_name"), "签到 奖");
    EXPECT_EQ(body.raw("event_name"), "%E7%AD%BE%E5%88%B0+%E5%A5%96");
    EXPECT_TRUE(body.has("empty"));
    EXPECT_EQ(body.value("empty"), "");
    EXPECT_TRUE(body.has("flag"));
    EXPECT_FALSE(body.has("missing"));

    FormParams query;
    query.parse("app=501&uuid=U1");
    EXPECT_EQ(query.raw("app"), "501");
    EXPECT_EQ(query.raw("uuid"), "U1");
}

TEST(FormParamsTest, TheFirstOccurrenceWins) {
    // Device information appended after the account pairs cannot replace them.
    FormParams p;
    p.parse("uuid=U1&type=2&model=desk&uuid=FORGED");
    // A second parse adds to the pairs already held, so type stays 2.
    p.parse("&type=9");
    EXPECT_EQ(p.raw("uuid"), "U1");
    EXPECT_EQ(p.raw("type"), "2");
}

TEST(FormParamsTest, DecodesPercentEscapesLeniently) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A % without two hex digits after it is kept as it stands. Hex digits work in either case,
    // and the three bytes E4 B8 AD join into one character.
    const Case cases[] = {
        {"a%20b", "a b"}, {"a+b", "a b"},      {"100%", "100%"}, {"%zz", "%zz"},
        {"%4", "%4"},     {"%e4%B8%AD", "中"}, {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(FormParams::percentDecode(c.in, true), c.out);
    }
    EXPECT_EQ(FormParams::percentDecode("a+b", false), "a+b");
}

TEST(FormParamsTest, ReadsOnlyWhole32BitIntegers) {
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    };
    // 2147483648 is one past the maximum, while the twenty nines would overflow even a 64-bit
    // intermediate. Spaces and trailing characters are refused, not skipped.
    const Case cases[] = {
        {"0", true, 0},
        {"-300", true, -300},
        {"+5", true, 5},
        {"2147483647", true, INT32_MAX},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"12ab", false, 0},
        {"1.5", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {" 1", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int32_t v = 0;
        EXPECT_EQ(FormParams::parseInt32(c.text, v), c.ok);
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        }
    }
}

}  // namespace
