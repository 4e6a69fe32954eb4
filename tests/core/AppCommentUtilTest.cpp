#include <gtest/gtest.h>

#include "core/AppCommentUtil.h"
#include "core/PubCustomStringUtil.h"

namespace {
using Pieces = std::vector<std::string>;
}

TEST(AppCommentUtil, SplitKeepsEveryPieceBetweenSeparators) {
    struct Case {
        std::string text, sep;
        Pieces pieces;
    };
    // A text with n separators gives n + 1 pieces, so "" gives one empty piece and "&" gives two.
    // A separator of several bytes is matched whole: "a::b::" holds two and gives three pieces. An
    // empty separator leaves the text in one piece.
    const Case cases[] = {
        {"", "&", {""}},
        {"a", "&", {"a"}},
        {"a&b", "&", {"a", "b"}},
        {"a&&b", "&", {"a", "", "b"}},
        {"&a", "&", {"", "a"}},
        {"a&", "&", {"a", ""}},
        {"&", "&", {"", ""}},
        {"一|心|一|意", "|", {"一", "心", "一", "意"}},
        {"loadNetFile#qoz/1/#a.mp3", "#", {"loadNetFile", "qoz/1/", "a.mp3"}},
        {"a::b::", "::", {"a", "b", ""}},
        {"abc", "", {"abc"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.text + "' on '" + c.sep + "'");
        EXPECT_EQ(AppCommentUtil::splitStr(c.text, c.sep), c.pieces);
        EXPECT_EQ(PubCustomStringUtil::splitStr(c.text, c.sep), c.pieces);
    }
}

TEST(AppCommentUtil, ConfigParamLookupTakesTheFirstExactTwoPartPiece) {
    struct Case {
        std::string key, text, value;
    };
    // A piece counts only if it has exactly one "=" and its name equals the key. "open_cash=1=2"
    // has three parts and is passed over, so the later 0 is found. Names and values are not
    // trimmed. A missing key and an empty value both read as "", so a caller cannot tell them
    // apart.
    const Case cases[] = {
        {"open_cash", "open_cash=1&max_videocount=50", "1"},
        {"max_videocount", "open_cash=1&max_videocount=50", "50"},
        {"open", "open_cash=1&max_videocount=50", ""},
        {"open_cash", "open_cash=1&open_cash=0", "1"},
        {"open_cash", "open_cash=1=2&open_cash=0", "0"},
        {"open_cash", "open_cash&open_cash=3", "3"},
        {"open_cash", "open_cash=&x=1", ""},
        {"open_cash", "x=1&open_cash=", ""},
        {"open_cash", " open_cash=1", ""},
        {"open_cash", "open_cash= 1 ", " 1 "},
        {"", "=5", "5"},
        {"open_cash", "", ""},
        {"bud_mod_rewardvideo", "bud_mod_rewardvideo=,1,3,", ",1,3,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + " in " + c.text);
        EXPECT_EQ(AppCommentUtil::getConfigParamWithKey(c.key, c.text), c.value);
    }
}

TEST(AppCommentUtil, UrlEncodeKeepsUnreservedBytesAndEscapesTheRest) {
    struct Case {
        std::string text, encoded;
    };
    // Encoding goes byte by byte with upper-case hex, so each Chinese character, three bytes in
    // UTF-8, becomes three escapes. A space becomes "+", not "%20". The last row passes its length
    // of 3 because the literal starts with a zero byte, where a plain C string would end.
    const Case cases[] = {
        {"", ""},
        {"azAZ09-._~", "azAZ09-._~"},
        {"a b", "a+b"},
        {"&=+%/?#", "%26%3D%2B%25%2F%3F%23"},
        {"智趣方舟", "%E6%99%BA%E8%B6%A3%E6%96%B9%E8%88%9F"},
        {std::string("\x00\x7f\xff", 3), "%00%7F%FF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoded);
        EXPECT_EQ(AppCommentUtil::UrlEncode(c.text), c.encoded);
    }
}

TEST(AppCommentUtil, IsNumberAcceptsOneNumberWithBlanksAround) {
    struct Case {
        std::string text;
        bool number;
    };
    // The whole text must be one number once blanks at both ends are ignored. Signs, leading zeros
    // and a bare point on either side of the digits are accepted, but an exponent needs digits:
    // "1e3" passes and "1e" does not.
    const Case cases[] = {
        {"", false},  {"   ", false}, {"abc", false}, {"12a", false}, {"1,5", false},  {"1 2", false},
        {"0", true},  {"007", true},  {"-3", true},   {"+2.5", true}, {" 42 ", true},  {"\t1e3\n", true},
        {".5", true}, {"3.", true},   {"1e", false},  {"-", false},   {"30000", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        EXPECT_EQ(AppCommentUtil::isNumber(c.text), c.number);
    }
}
