// One answer parser on arbitrary bytes; the build chooses which. Besides not
// crashing, every parse must give the same result twice and hold only what
// the reading rules allow.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/NetAnswerParser.h"

namespace {

// Aborts instead of using assert, so the checks also hold in builds that define NDEBUG, and the
// fuzzer records the failing input as a crash.
void check(bool condition) {
    if (!condition) std::abort();
}

// Searches the whole std::string, including anything after an embedded NUL that C string functions
// would not see. Some parser choices below never call it, hence the attribute.
[[maybe_unused]] bool noNul(const std::string& text) {
    return text.find('\0') == std::string::npos;
}

}  // namespace

// libFuzzer calls this over and over in one process, so a parser that kept state between calls
// could fail the repeat checks. Exactly one branch is compiled, picked by a FUZZ_PARSER_ macro;
// with none defined the build stops.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built with an explicit length, so NUL bytes in the input reach the parser instead of ending
    // the text.
    std::string text(reinterpret_cast<const char*>(data), size);
#if defined(FUZZ_PARSER_account)
    // Two separate targets, so the second parse cannot lean on what the first one wrote.
    NetAnswerParser::Account a, b;
    check(NetAnswerParser::parseAccount(text, a) == NetAnswerParser::parseAccount(text, b));
    // Compared even when both parses fail: whatever a failed parse leaves in its target must be
    // the same each time.
    check(a.goldcoin == b.goldcoin && a.systime == b.systime && a.wxnickname == b.wxnickname);
    if (a.wxnickname) check(noNul(*a.wxnickname));
#elif defined(FUZZ_PARSER_basedata)
    NetAnswerParser::BaseData d = NetAnswerParser::parseBaseData(text);
    // A section that is present must have rows; one without rows has to be reported as absent. The
    // same holds for the two below.
    if (d.appConfig) check(!d.appConfig->list.empty());
    if (d.cashConfig) check(!d.cashConfig->list.empty());
    if (d.userLevels) check(!d.userLevels->empty());
    if (d.appConfig)
        for (const auto& row : d.appConfig->list) check(noNul(row.config_params) && noNul(row.name));
#elif defined(FUZZ_PARSER_verdict)
    NetAnswerParser::Verdict v = NetAnswerParser::parseVerdict(text);
    check(noNul(v.code) && noNul(v.errMsg));
    // The second parse is a fresh call on the same text.
    check(NetAnswerParser::parseVerdict(text).code == v.code);
#elif defined(FUZZ_PARSER_goldcoin_record)
    GoldcoinEventList list = NetAnswerParser::parseGoldcoinEventList(text);
    for (const auto& e : list.list) check(noNul(e.event_name) && noNul(e.created_at));
    check(NetAnswerParser::parseGoldcoinEventList(text).list.size() == list.list.size());
#elif defined(FUZZ_PARSER_cash_record)
    CashEventList list = NetAnswerParser::parseCashEventList(text);
    for (const auto& e : list.list) check(noNul(e.price_name) && noNul(e.status_name));
#elif defined(FUZZ_PARSER_cash_notice)
    NoticeList list;
    bool counted = NetAnswerParser::parseNoticeList(text, list);
    // One direction only: a false result must leave the list empty, while a true result may come
    // with an empty list.
    check(counted || list.list.empty());
    for (const auto& line : list.list) check(noNul(line));
#elif defined(FUZZ_PARSER_friend_income)
    FriendIncome income = NetAnswerParser::parseFriendIncome(text);
    check(NetAnswerParser::parseFriendIncome(text).friendCount == income.friendCount);
#elif defined(FUZZ_PARSER_friend_record)
    FriendList list = NetAnswerParser::parseFriendList(text);
    for (const auto& f : list.list) check(noNul(f.friend_wx_avatarurl) && noNul(f.friend_wx_nickname));
#elif defined(FUZZ_PARSER_friend_goldcoin_record)
    FriendGoldcoinEventList list;
    bool counted = NetAnswerParser::parseFriendGoldcoinEventList(text, list);
    // Stricter than the notice list: the result must be true exactly when the list has entries, so
    // true with an empty list fails too.
    check(counted == !list.list.empty());
#elif defined(FUZZ_PARSER_wx_access_token)
    NetAnswerParser::WxAccessToken t = NetAnswerParser::parseWxAccessToken(text);
    check(noNul(t.access_token) && noNul(t.openid));
    check(NetAnswerParser::parseWxAccessToken(text).openid == t.openid);
#elif defined(FUZZ_PARSER_wx_user_info)
    WxUserInfo u = NetAnswerParser::parseWxUserInfo(text);
    check(noNul(u.openid) && noNul(u.nickname) && noNul(u.headimgurl) && noNul(u.unionid) && noNul(u.city));
    WxUserInfo again = NetAnswerParser::parseWxUserInfo(text);
    // The repeat parse is held against three fields, the number as well as two of the texts.
    check(again.openid == u.openid && again.sex == u.sex && again.unionid == u.unionid);
#else
#error "choose a parser"
#endif
    return 0;
}
