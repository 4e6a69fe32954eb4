// Reading the backend's answers: every key into its field, and the rules for
// keys that are missing, of the wrong kind, repeated, or in text that is not JSON.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "net/NetAnswerParser.h"

namespace {

using Parser = NetAnswerParser;

// Values that must read as absent where an integer is expected.
const char* const kNotInts[] = {"\"5\"", "10.5",       "1e3",         "true", "false",
                                "null",  "2147483648", "-2147483649", "[1]",  "{}"};

// Most values carry their position in the record, so two fields filled from each other's keys
// would show up as wrong numbers. The second record has a single key and shows what absent keys
// leave behind: 0 for integers and empty text for strings.
TEST(NetAnswerParser, FriendRecordFillsEveryField) {
    const std::string body = R"({"code":"success","friendlist":[{
        "userid":1,"user_app":2,"user_app_version":"v3","user_invitation_code":"c4",
        "friend_userid":5,"friend_app":6,"friend_app_version":"v7","friend_invitation_code":"c8",
        "friend_ip":"9.9.9.9","friend_wx_avatarurl":"http://a/10.png","friend_wx_nickname":"十一",
        "friend_mobile_type":"m12","active_status":13,"active_goldcoin":14,"contribution_goldcoin":15,
        "active_time":"t16","created_at":"t17","lastupd_time":"t18","status":19}, {"friend_userid":20}]})";
    FriendList list = Parser::parseFriendList(body);
    // ASSERT stops the test here when the size is wrong; going on would index past the end of the
    // list below.
    ASSERT_EQ(list.list.size(), 2u);
    const FriendInfo& f = list.list[0];
    EXPECT_EQ(f.userid, 1);
    EXPECT_EQ(f.user_app, 2);
    EXPECT_EQ(f.user_app_version, "v3");
    EXPECT_EQ(f.user_invitation_code, "c4");
    EXPECT_EQ(f.friend_userid, 5);
    EXPECT_EQ(f.friend_app, 6);
    EXPECT_EQ(f.friend_app_version, "v7");
    EXPECT_EQ(f.friend_invitation_code, "c8");
    EXPECT_EQ(f.friend_ip, "9.9.9.9");
    EXPECT_EQ(f.friend_wx_avatarurl, "http://a/10.png");
    EXPECT_EQ(f.friend_wx_nickname, "十一");
    EXPECT_EQ(f.friend_mobile_type, "m12");
    EXPECT_EQ(f.active_status, 13);
    EXPECT_EQ(f.active_goldcoin, 14);
    EXPECT_EQ(f.contribution_goldcoin, 15);
    EXPECT_EQ(f.active_time, "t16");
    EXPECT_EQ(f.created_at, "t17");
    EXPECT_EQ(f.lastupd_time, "t18");
    EXPECT_EQ(f.status, 19);
    EXPECT_EQ(list.list[1].friend_userid, 20);
    EXPECT_EQ(list.list[1].userid, 0);
    EXPECT_EQ(list.list[1].friend_wx_nickname, "");
}

// The empty object at the end of the list still counts as a record, with its fields at their
// defaults, so the size is 2 and not 1.
TEST(NetAnswerParser, CashRecordFillsEveryField) {
    const std::string body = R"({"cashlist":[{"userid":1,"uuid":"u2","wx_openid":"o3","wx_nickname":"n4",
        "app":5,"cash_config_id":6,"price":7,"price_name":"0.3元","price_descr":"d9","goldcoin":10,"is_new":11,
        "created_at":"t12","status":13,"status_name":"审核中","audit_time":"t15"},{}]})";
    CashEventList list = Parser::parseCashEventList(body);
    ASSERT_EQ(list.list.size(), 2u);
    const CashEventInfo& c = list.list[0];
    EXPECT_EQ(c.userid, 1);
    EXPECT_EQ(c.uuid, "u2");
    EXPECT_EQ(c.wx_openid, "o3");
    EXPECT_EQ(c.wx_nickname, "n4");
    EXPECT_EQ(c.app, 5);
    EXPECT_EQ(c.cash_config_id, 6);
    EXPECT_EQ(c.price, 7);
    EXPECT_EQ(c.price_name, "0.3元");
    EXPECT_EQ(c.price_descr, "d9");
    EXPECT_EQ(c.goldcoin, 10);
    EXPECT_EQ(c.is_new, 11);
    EXPECT_EQ(c.created_at, "t12");
    EXPECT_EQ(c.status, 13);
    EXPECT_EQ(c.status_name, "审核中");
    EXPECT_EQ(c.audit_time, "t15");
    EXPECT_EQ(list.list[1].userid, 0);
}

TEST(NetAnswerParser, CoinRecordsFillEveryField) {
    // The day's total sits beside the list at the top level, while the events are inside it. A
    // negative goldcoin is a normal value, meaning coins spent, and must keep its sign.
    GoldcoinEventList own = Parser::parseGoldcoinEventList(
        R"({"totaytotalgold":120,"goldcoinlist":[{"goldcoin":-300,"levelid":2,"leveltype":3,"event_id":4,
            "event_name":"花费金币得到提示","created_at":"t6"}]})");
    EXPECT_EQ(own.totaytotalgold, 120);
    ASSERT_EQ(own.list.size(), 1u);
    EXPECT_EQ(own.list[0].goldcoin, -300);
    EXPECT_EQ(own.list[0].levelid, 2);
    EXPECT_EQ(own.list[0].leveltype, 3);
    EXPECT_EQ(own.list[0].event_id, 4);
    EXPECT_EQ(own.list[0].event_name, "花费金币得到提示");
    EXPECT_EQ(own.list[0].created_at, "t6");

    // This parser fills a list given by the caller and returns whether the list key counted,
    // unlike the own-coin parser, which returns its result. A caller can thus tell a missing list
    // from one that was delivered.
    FriendGoldcoinEventList friends;
    ASSERT_TRUE(Parser::parseFriendGoldcoinEventList(
        R"({"friendgoldcoinlist":[{"userid":1,"user_app":2,"friend_userid":3,"friend_app":4,
            "friend_wx_avatarurl":"a5","friend_wx_nickname":"n6","goldcoin":7,"event_id":8,"event_name":"e9",
            "created_at":"t10","status":11}]})",
        friends));
    ASSERT_EQ(friends.list.size(), 1u);
    const FriendGoldcoinEventInfo& e = friends.list[0];
    EXPECT_EQ(e.userid, 1);
    EXPECT_EQ(e.user_app, 2);
    EXPECT_EQ(e.friend_userid, 3);
    EXPECT_EQ(e.friend_app, 4);
    EXPECT_EQ(e.friend_wx_avatarurl, "a5");
    EXPECT_EQ(e.friend_wx_nickname, "n6");
    EXPECT_EQ(e.goldcoin, 7);
    EXPECT_EQ(e.event_id, 8);
    EXPECT_EQ(e.event_name, "e9");
    EXPECT_EQ(e.created_at, "t10");
    EXPECT_EQ(e.status, 11);

    // Income has no list or wrapper object: the five numbers are read straight from the top level
    // of the answer.
    FriendIncome income = Parser::parseFriendIncome(
        R"({"totayActiveGoldCoin":1,"totayContributionGoldCoin":2,"totalActiveGoldCoin":3,
            "totalContributionGoldCoin":4,"friendCount":5})");
    EXPECT_EQ(income.totayActiveGoldCoin, 1);
    EXPECT_EQ(income.totayContributionGoldCoin, 2);
    EXPECT_EQ(income.totalActiveGoldCoin, 3);
    EXPECT_EQ(income.totalContributionGoldCoin, 4);
    EXPECT_EQ(income.friendCount, 5);
}

// One table serves five list parsers and the income parser. The list key must hold a non-empty
// array in valid JSON; an empty array, an object, a string that looks like an array, null or
// broken text gives no records. Elements of the wrong kind do not shorten the list:
// [5,"x",null,[]] gives four records.
TEST(NetAnswerParser, ListsThatDoNotCountGiveEmptyResultsOrNoCall) {
    struct Case {
        std::string body;
        bool listCounts;  // the list key holds a non-empty array
        size_t records;
    };
    const Case cases[] = {
        {"", false, 0},
        {"not json", false, 0},
        {"[1,2]", false, 0},
        {R"({"goldcoinlist":[)", false, 0},
        {"{}", false, 0},
        {R"({"L":[]})", false, 0},
        {R"({"L":{}})", false, 0},
        {R"({"L":"[{}]"})", false, 0},
        {R"({"L":null})", false, 0},
        {R"({"l":[{}]})", false, 0},
        {R"({"L":[{}]})", true, 1},
        {R"({"L":[5,"x",null,[]]})", true, 4},
    };
    // Puts the parser's real list key in place of each quoted L, so the same body fits every
    // parser. The 3 is the length of the letter with its two quotes. The loop ends because no key
    // used here contains a quoted L itself; the lower-case l is left alone and stands for a body
    // without the list.
    auto with = [](std::string body, const std::string& key) {
        for (size_t at; (at = body.find("\"L\"")) != std::string::npos;)
            body.replace(at, 3, "\"" + key + "\"");
        return body;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const size_t n = c.records;
        GoldcoinEventList coins = Parser::parseGoldcoinEventList(with(c.body, "goldcoinlist"));
        EXPECT_EQ(coins.list.size(), n);
        EXPECT_EQ(coins.totaytotalgold, 0);
        EXPECT_EQ(Parser::parseCashEventList(with(c.body, "cashlist")).list.size(), n);
        EXPECT_EQ(Parser::parseFriendList(with(c.body, "friendlist")).list.size(), n);
        FriendGoldcoinEventList events;
        // The return value follows the list key and not the quality of its elements, so four
        // useless elements still give true.
        EXPECT_EQ(Parser::parseFriendGoldcoinEventList(with(c.body, "friendgoldcoinlist"), events),
                  c.listCounts);
        EXPECT_EQ(events.list.size(), n);
        NoticeList notices;
        EXPECT_EQ(Parser::parseNoticeList(with(c.body, "cashlist"), notices), c.listCounts);
        // No element in the table has a notice_text, so the notice list stays empty even where the
        // call returned true.
        EXPECT_TRUE(notices.list.empty());
        FriendIncome income = Parser::parseFriendIncome(c.body);
        // None of the bodies holds an income key, so both numbers keep their 0.
        EXPECT_EQ(income.friendCount + income.totalActiveGoldCoin, 0);
    }
}

// Each text in kNotInts is tried in a record field, in a top-level income field and in the coin
// total, since all three must follow the same rule. 1e3 is refused although its value is whole,
// and 2147483648 and -2147483649 lie one step outside the range. Refused means 0 here, never a cut
// or wrapped number.
TEST(NetAnswerParser, IntegerFieldsTakeOnlyThirtyTwoBitIntegers) {
    for (const char* v : kNotInts) {
        SCOPED_TRACE(v);
        const std::string value = v;
        FriendList friends = Parser::parseFriendList(R"({"friendlist":[{"active_status":)" + value + "}]}");
        ASSERT_EQ(friends.list.size(), 1u);
        EXPECT_EQ(friends.list[0].active_status, 0);
        EXPECT_EQ(Parser::parseFriendIncome(R"({"friendCount":)" + value + "}").friendCount, 0);
        EXPECT_EQ(Parser::parseGoldcoinEventList(R"({"totaytotalgold":)" + value + "}").totaytotalgold, 0);
        // A string field does not take a number either.
        FriendList named =
            Parser::parseFriendList(R"({"friendlist":[{"friend_wx_nickname":)" + value + "}]}");
        // The entry "5" with its quotes is a proper JSON string and may fill the nickname, so only
        // the other entries must leave it empty.
        if (value[0] != '"') {
            EXPECT_EQ(named.list[0].friend_wx_nickname, "");
        }
    }
    EXPECT_EQ(Parser::parseFriendIncome(R"({"friendCount":-300})").friendCount, -300);
    // The two ends of the range are still accepted, one step inside the refused values above.
    EXPECT_EQ(Parser::parseFriendIncome(R"({"friendCount":2147483647})").friendCount, 2147483647);
    // The LL suffix makes the literal 64 bits wide before the minus is applied, because 2147483648
    // does not fit an int.
    EXPECT_EQ(Parser::parseFriendIncome(R"({"friendCount":-2147483648})").friendCount, -2147483648LL);
}

TEST(NetAnswerParser, FirstOccurrenceDecidesAndStringsStopAtNul) {
    // Repeats are tried at both depths: inside a record, and for the list key itself. If the last
    // cashlist won, the empty array would wipe out both records.
    CashEventList cash = Parser::parseCashEventList(
        R"({"cashlist":[{"goldcoin":1,"goldcoin":2,"price_name":"a","price_name":"b"},
                        {"status":"x","status":3}],"cashlist":[]})");
    ASSERT_EQ(cash.list.size(), 2u);
    EXPECT_EQ(cash.list[0].goldcoin, 1);
    EXPECT_EQ(cash.list[0].price_name, "a");
    // The first "status" is a string, so it does not count, and the second is not looked at.
    EXPECT_EQ(cash.list[1].status, 0);

    // In a raw string the escape reaches the parser as six characters, which JSON decodes to a NUL
    // byte. The text is cut there, so cd is lost.
    FriendList friends = Parser::parseFriendList(R"({"friendlist":[{"friend_wx_nickname":"ab\u0000cd"}]})");
    EXPECT_EQ(friends.list[0].friend_wx_nickname, "ab");
    // Keys compare with their whole length.
    FriendList keys =
        Parser::parseFriendList(R"({"friendlist":[{"status\u0000x":5,"Status":6,"statu":7,"status ":8}]})");
    // A comparison that stopped at the NUL would take the first key for status and give 5;
    // ignoring case would give 6. All four near misses must leave the field at 0.
    EXPECT_EQ(keys.list[0].status, 0);

    // The body is one text: what follows a NUL byte is not read.
    std::string body = R"({"friendCount":4})";
    // The length 8 covers the NUL and the seven letters. Without it the constructor would stop at
    // the leading NUL and append nothing.
    body += std::string("\0garbage", 8);
    // With the tail included the text would not be valid JSON and the count would be 0.
    EXPECT_EQ(Parser::parseFriendIncome(body).friendCount, 4);
}

// Notices arrive under cashlist, the same key as the cash records, and only the parser called
// tells them apart. Elements without a string notice_text are dropped rather than kept as blank
// lines, so the result can be shorter than the array: four elements give two lines here.
TEST(NetAnswerParser, NoticesKeepOnlyTextLines) {
    NoticeList notices;
    ASSERT_TRUE(Parser::parseNoticeList(
        R"({"cashlist":[{"notice_text":"张**提现0.3元"},{"text":"x"},{"notice_text":5},{"notice_text":"李**"}]})",
        notices));
    EXPECT_EQ(notices.list, (std::vector<std::string>{"张**提现0.3元", "李**"}));
    NoticeList none;
    // True together with an empty list is a possible result: the array had an element, but no
    // usable text. A caller that shows notices must look at the list as well as the return value.
    EXPECT_TRUE(Parser::parseNoticeList(R"({"cashlist":[{"notice_text":5}]})", none));
    EXPECT_TRUE(none.list.empty());
}

// Both parts fall back to empty text, so an answer that cannot be read never looks like success.
// The trailing comma case shows that a body is taken whole or not at all: fail stands before the
// error and is still not reported. With a repeated code the first one wins here too.
TEST(NetAnswerParser, VerdictReadsCodeAndMessage) {
    struct Case {
        std::string body, code, errMsg;
    };
    const Case cases[] = {
        {R"({"code":"success","errMsg":"ok"})", "success", "ok"},
        {R"({"code":"fail"})", "fail", ""},
        {R"({"code":1,"errMsg":null})", "", ""},
        {R"({"code":"fail","code":"success"})", "fail", ""},
        {R"({"errMsg":"a\u0000b"})", "", "a"},
        {R"(["code","fail"])", "", ""},
        {R"({"code":"fail",})", "", ""},
        {"<html>", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        Parser::Verdict v = Parser::parseVerdict(c.body);
        EXPECT_EQ(v.code, c.code);
        EXPECT_EQ(v.errMsg, c.errMsg);
    }
}

// A recursive parse of this text overflows an 8 MB stack.
TEST(NetAnswerParser, DeepNestingIsReadWithoutExhaustingTheStack) {
    // The first body is never closed, so it is invalid and gives no friends. The second is valid
    // JSON, 200000 arrays deep: for notices it is a non-empty array whose one element is no text
    // line, hence true with no lines; for the account it is no object, hence false.
    std::string deep(200000, '[');
    std::string body = R"({"friendlist":)" + deep;
    EXPECT_TRUE(Parser::parseFriendList(body).list.empty());
    std::string closed = deep + std::string(200000, ']');
    NoticeList notices;
    EXPECT_TRUE(Parser::parseNoticeList(R"({"cashlist":)" + closed + "}", notices));
    EXPECT_TRUE(notices.list.empty());
    Parser::Account account;
    EXPECT_FALSE(Parser::parseAccount(R"({"userinfo":)" + closed + "}", account));
}

// Account fields can be absent, which is different from 0 or empty text: an empty invitation_code
// is present, while a goldcoin sent as the string "5" is absent. This lets a caller leave a stored
// value alone when the answer did not carry a usable one.
TEST(NetAnswerParser, AccountKeysCountWithTheirKind) {
    Parser::Account a;
    ASSERT_TRUE(Parser::parseAccount(
        R"({"userinfo":{"goldcoin":"5","systime":4102444800,"userid":57,"isnew":1.0,"jllevleid":9,
            "cailevleid":null,"invitation_code":"","wxopenid":7,"wxnickname":"昵称"}})",
        a));
    EXPECT_FALSE(a.goldcoin);
    ASSERT_TRUE(a.systime);
    // The time is wider than the other integers: 4102444800 is above the 32-bit limit of
    // 2147483647 and would be refused in an ordinary field.
    EXPECT_EQ(*a.systime, 4102444800LL);
    EXPECT_EQ(a.userid, 57);
    // 1.0 is written as a fraction and so does not count as an integer, although it equals 1.
    EXPECT_FALSE(a.isnew);
    EXPECT_EQ(a.jllevleid, 9);
    EXPECT_FALSE(a.cailevleid);
    EXPECT_EQ(a.invitation_code, std::string());
    EXPECT_FALSE(a.wxopenid);
    EXPECT_EQ(a.wxnickname, std::string("昵称"));

    Parser::Account none;
    // The call succeeds only with an object under userinfo. An array around that object, the same
    // keys at the top level, and text that is not JSON are each refused.
    EXPECT_FALSE(Parser::parseAccount(R"({"userinfo":[{"goldcoin":1}]})", none));
    EXPECT_FALSE(Parser::parseAccount(R"({"goldcoin":1})", none));
    EXPECT_FALSE(Parser::parseAccount("userinfo", none));
}

TEST(NetAnswerParser, BaseDataTakesOnlyNonEmptyLists) {
    Parser::BaseData d = Parser::parseBaseData(
        R"({"appconfiglist":[],"cashcofiglist":[{"id":3,"price":500,"price_name":"5元","price_descr":"每日",
            "goldcoin":50000,"is_new":0,"sortby":3,"status":1},7],
            "cashpricelist":[{"price":30},{"price":"100"},{"cost":5},4],
            "gradeconfiglist":{"id":1},
            "honorconfiglist":[{"id":1,"honor_no":"h1","honor_name":"n","honor_descr":"d","honor_image":"i",
              "level_type":2,"level_num":3,"sortby":4,"status":5,"gold_coin":6,"config_params":"p"}],
            "tasksconfiglist":[{"tasks_no":"t1","level_num":8,"config_params":"c"}],
            "friendconfiglist":[{"id":2,"active_goldcoin":2000,"contribution_percent":10,"share_desc":"s",
              "income_desc":"i","active_desc":"a","config_params":"p","status":1,"scancode_desc":"q"},{"id":3}],
            "userlevellist":[{"levelid":3,"level_category":"caimi"},{"levelid":"4","level_category":"x"},{}]})");
    EXPECT_FALSE(d.appConfig);
    ASSERT_TRUE(d.cashConfig);
    ASSERT_EQ(d.cashConfig->list.size(), 2u);
    const CashInfo& tier = d.cashConfig->list[0];
    EXPECT_EQ(tier.id, 3);
    EXPECT_EQ(tier.price, 500);
    EXPECT_EQ(tier.price_name, "5元");
    EXPECT_EQ(tier.price_descr, "每日");
    EXPECT_EQ(tier.goldcoin, 50000);
    EXPECT_EQ(tier.sortby, 3);
    EXPECT_EQ(tier.status, 1);
    EXPECT_EQ(d.cashConfig->list[1].id, 0);
    EXPECT_EQ(d.cashPrices, (std::vector<int>{30}));
    EXPECT_FALSE(d.gradeConfig);
    ASSERT_TRUE(d.honorConfig);
    const HonorConfigInfo& h = d.honorConfig->list.at(0);
    EXPECT_EQ(h.honor_no + h.honor_name + h.honor_descr + h.honor_image + h.config_params, "h1ndip");
    EXPECT_EQ(h.level_type * 10000 + h.level_num * 1000 + h.sortby * 100 + h.status * 10 + h.gold_coin,
              23456);
    ASSERT_TRUE(d.tasksConfig);
    EXPECT_EQ(d.tasksConfig->list.at(0).tasks_no, "t1");
    EXPECT_EQ(d.tasksConfig->list.at(0).level_num, 8);
    ASSERT_TRUE(d.friendConfig);
    EXPECT_EQ(d.friendConfig->id, 2);
    EXPECT_EQ(d.friendConfig->active_goldcoin, 2000);
    EXPECT_EQ(d.friendConfig->contribution_percent, 10);
    EXPECT_EQ(d.friendConfig->share_desc + d.friendConfig->income_desc + d.friendConfig->active_desc +
                  d.friendConfig->config_params + d.friendConfig->scancode_desc,
              "siapq");
    EXPECT_EQ(d.friendConfig->status, 1);
    ASSERT_TRUE(d.userLevels);
    EXPECT_EQ(*d.userLevels, (std::vector<std::pair<std::string, int>>{{"caimi", 3}, {"x", 0}, {"", 0}}));
    EXPECT_FALSE(d.wellFormed) << "the tier 7 and the texts for numbers are no records";

    Parser::BaseData empty = Parser::parseBaseData("not json");
    EXPECT_TRUE(empty.wellFormed);
    EXPECT_FALSE(empty.appConfig || empty.cashConfig || empty.cashPrices || empty.gradeConfig ||
                 empty.honorConfig || empty.tasksConfig || empty.friendConfig || empty.userLevels);
}

}  // namespace

namespace {

TEST(NetAnswerParser, WeChatProfileFillsEveryFieldByTheSameRules) {
    // The two raw strings join into one body. It repeats openid, puts a NUL in the nickname and
    // carries a privilege array that the checks below do not look for, so the profile meets the
    // same rules as the backend's answers.
    const WxUserInfo u = Parser::parseWxUserInfo(
        R"({"openid":"o1","openid":"o2","nickname":"小\u0000明","sex":2,"language":"zh_CN","city":"深圳",)"
        R"("province":"广东","country":"中国","headimgurl":"https://h/1","privilege":["p"],"unionid":"u1"})");
    EXPECT_EQ(u.openid, "o1");
    EXPECT_EQ(u.nickname, "小");
    EXPECT_EQ(u.sex, 2);
    EXPECT_EQ(u.language, "zh_CN");
    EXPECT_EQ(u.city, "深圳");
    EXPECT_EQ(u.province, "广东");
    EXPECT_EQ(u.country, "中国");
    EXPECT_EQ(u.headimgurl, "https://h/1");
    EXPECT_EQ(u.unionid, "u1");
    for (const char* notInt : kNotInts) {
        SCOPED_TRACE(notInt);
        EXPECT_EQ(Parser::parseWxUserInfo(std::string(R"({"sex":)") + notInt + "}").sex, 0);
    }
    EXPECT_EQ(Parser::parseWxUserInfo(R"({"openid":7,"unionid":null})").openid, "");

    const NetAnswerParser::WxAccessToken t =
        Parser::parseWxAccessToken(R"({"openid":"o","access_token":"a"})");
    EXPECT_EQ(t.access_token, "a");
    EXPECT_EQ(t.openid, "o");
    // Both fields have to be empty for the joined text to be empty, so one comparison covers the
    // two. In the last body both keys exist but hold a number and an array, which do not count as
    // text.
    for (const char* text : {"", "not json", "[]", R"({"access_token":1,"openid":["o"]})"}) {
        SCOPED_TRACE(text);
        const NetAnswerParser::WxAccessToken none = Parser::parseWxAccessToken(text);
        EXPECT_EQ(none.access_token + none.openid, "");
    }
}

// Texts that reach the screen are cut to what their place can show, at a
// character boundary, so that a huge one cannot make its label cost gigabytes;
// what is not shown (addresses, ids, configuration) comes whole.
TEST(NetAnswerParser, ShownTextsAreCutToWhatTheirPlaceCanShow) {
    std::string huge;
    while (huge.size() < 300000) huge += "金币a1";  // characters of 3 and 1 bytes
    auto chars = [](const std::string& s) {
        size_t n = 0;
        for (unsigned char c : s) n += (c & 0xc0) != 0x80;
        return n;
    };
    struct Case {
        const char* field;
        std::function<std::string(const std::string& text)> read;
        size_t limit;  // 0: whole
    };
    const Case cases[] = {
        {"errMsg", [](const std::string& t) { return Parser::parseVerdict(R"({"errMsg":")" + t + "\"}").errMsg; },
         500},
        {"notice_text",
         [](const std::string& t) {
             NoticeList n;
             Parser::parseNoticeList(R"({"cashlist":[{"notice_text":")" + t + "\"}]}", n);
             return n.list.empty() ? std::string() : n.list[0];
         },
         500},
        {"price_name",
         [](const std::string& t) {
             auto d = Parser::parseBaseData(R"({"cashcofiglist":[{"price_name":")" + t + "\"}]}");
             return d.cashConfig ? d.cashConfig->list[0].price_name : std::string();
         },
         64},
        {"share_desc",
         [](const std::string& t) {
             auto d = Parser::parseBaseData(R"({"friendconfiglist":[{"share_desc":")" + t + "\"}]}");
             return d.friendConfig ? d.friendConfig->share_desc : std::string();
         },
         500},
        {"friend_wx_nickname",
         [](const std::string& t) {
             auto l = Parser::parseFriendList(R"({"friendlist":[{"friend_wx_nickname":")" + t + "\"}]}");
             return l.list.empty() ? std::string() : l.list[0].friend_wx_nickname;
         },
         64},
        {"event_name",
         [](const std::string& t) {
             auto l = Parser::parseGoldcoinEventList(R"({"goldcoinlist":[{"event_name":")" + t + "\"}]}");
             return l.list.empty() ? std::string() : l.list[0].event_name;
         },
         64},
        {"wxnickname",
         [](const std::string& t) {
             Parser::Account a;
             Parser::parseAccount(R"({"userinfo":{"wxnickname":")" + t + "\"}}", a);
             return a.wxnickname.value_or("");
         },
         64},
        {"friend_wx_avatarurl",
         [](const std::string& t) {
             auto l = Parser::parseFriendList(R"({"friendlist":[{"friend_wx_avatarurl":")" + t + "\"}]}");
             return l.list.empty() ? std::string() : l.list[0].friend_wx_avatarurl;
         },
         0},
        {"config_params",
         [](const std::string& t) {
             auto d = Parser::parseBaseData(R"({"appconfiglist":[{"config_params":")" + t + "\"}]}");
             return d.appConfig ? d.appConfig->list[0].config_params : std::string();
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const std::string got = c.read(huge);
        if (c.limit == 0) {
            EXPECT_EQ(got, huge);
            continue;
        }
        EXPECT_EQ(chars(got), c.limit);
        EXPECT_EQ(got, huge.substr(0, got.size()));  // a prefix that ends with a whole character
        EXPECT_EQ(c.read(got), got);  // a text of just the limit stays whole
        EXPECT_EQ(c.read("短文本"), "短文本");
    }
}

// An answer cut inside a character is no JSON, and its reading stays inside
// the answer (under ASan a read past it fails this test).
TEST(NetAnswerParser, AnAnswerCutInsideACharacterIsNoAnswer) {
    for (const char* lead : {"\xE2", "\xE2\x80", "\xF0", "\xF0\x9F\x98"}) {
        SCOPED_TRACE(lead);
        const std::string body = std::string(R"({"code":"fail","errMsg":")") + lead;
        Parser::Verdict v = Parser::parseVerdict(body);
        EXPECT_EQ(v.code, "");
        EXPECT_EQ(v.errMsg, "");
    }
}

}  // namespace
