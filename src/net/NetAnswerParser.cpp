#include "net/NetAnswerParser.h"

#include "net/JsonFieldReader.h"

namespace {

using J = JsonFieldReader;
using rapidjson::Value;

// An alias template is transparent to deduction, so readList can still work out the record type
// from the table passed to it.
template <class R>
using F = JsonFieldReader::Field<R>;

const F<GoldcoinEventInfo> kGoldcoinEventFields[] = {
    J::intField("goldcoin", &GoldcoinEventInfo::goldcoin),
    J::intField("levelid", &GoldcoinEventInfo::levelid),
    J::intField("leveltype", &GoldcoinEventInfo::leveltype),
    J::intField("event_id", &GoldcoinEventInfo::event_id),
    J::shownField("event_name", &GoldcoinEventInfo::event_name, J::kNameChars),
    J::shownField("created_at", &GoldcoinEventInfo::created_at, J::kNameChars),
};

const F<CashEventInfo> kCashEventFields[] = {
    J::intField("userid", &CashEventInfo::userid),
    J::intField("app", &CashEventInfo::app),
    J::intField("cash_config_id", &CashEventInfo::cash_config_id),
    J::intField("price", &CashEventInfo::price),
    J::intField("goldcoin", &CashEventInfo::goldcoin),
    J::intField("is_new", &CashEventInfo::is_new),
    J::intField("status", &CashEventInfo::status),
    J::textField("uuid", &CashEventInfo::uuid),
    J::textField("wx_openid", &CashEventInfo::wx_openid),
    J::textField("wx_nickname", &CashEventInfo::wx_nickname),
    J::shownField("price_name", &CashEventInfo::price_name, J::kNameChars),
    J::shownField("price_descr", &CashEventInfo::price_descr, J::kMessageChars),
    J::shownField("created_at", &CashEventInfo::created_at, J::kNameChars),
    J::shownField("status_name", &CashEventInfo::status_name, J::kNameChars),
    J::textField("audit_time", &CashEventInfo::audit_time),
};

// Applied to the top-level object of the answer itself, not to the elements of a list.
const F<FriendIncome> kFriendIncomeFields[] = {
    J::intField("totayActiveGoldCoin", &FriendIncome::totayActiveGoldCoin),
    J::intField("totayContributionGoldCoin", &FriendIncome::totayContributionGoldCoin),
    J::intField("totalActiveGoldCoin", &FriendIncome::totalActiveGoldCoin),
    J::intField("totalContributionGoldCoin", &FriendIncome::totalContributionGoldCoin),
    J::intField("friendCount", &FriendIncome::friendCount),
};

const F<FriendInfo> kFriendFields[] = {
    J::intField("userid", &FriendInfo::userid),
    J::intField("user_app", &FriendInfo::user_app),
    J::intField("friend_userid", &FriendInfo::friend_userid),
    J::intField("friend_app", &FriendInfo::friend_app),
    J::intField("active_status", &FriendInfo::active_status),
    J::intField("active_goldcoin", &FriendInfo::active_goldcoin),
    J::intField("contribution_goldcoin", &FriendInfo::contribution_goldcoin),
    J::intField("status", &FriendInfo::status),
    J::textField("user_app_version", &FriendInfo::user_app_version),
    J::textField("user_invitation_code", &FriendInfo::user_invitation_code),
    J::textField("friend_app_version", &FriendInfo::friend_app_version),
    J::textField("friend_invitation_code", &FriendInfo::friend_invitation_code),
    J::textField("friend_ip", &FriendInfo::friend_ip),
    J::textField("friend_wx_avatarurl", &FriendInfo::friend_wx_avatarurl),
    J::shownField("friend_wx_nickname", &FriendInfo::friend_wx_nickname, J::kNameChars),
    J::textField("friend_mobile_type", &FriendInfo::friend_mobile_type),
    J::textField("active_time", &FriendInfo::active_time),
    J::shownField("created_at", &FriendInfo::created_at, J::kNameChars),
    J::shownField("lastupd_time", &FriendInfo::lastupd_time, J::kNameChars),
};

const F<FriendGoldcoinEventInfo> kFriendGoldcoinEventFields[] = {
    J::intField("userid", &FriendGoldcoinEventInfo::userid),
    J::intField("user_app", &FriendGoldcoinEventInfo::user_app),
    J::intField("friend_userid", &FriendGoldcoinEventInfo::friend_userid),
    J::intField("friend_app", &FriendGoldcoinEventInfo::friend_app),
    J::intField("goldcoin", &FriendGoldcoinEventInfo::goldcoin),
    J::intField("event_id", &FriendGoldcoinEventInfo::event_id),
    J::intField("status", &FriendGoldcoinEventInfo::status),
    J::textField("friend_wx_avatarurl", &FriendGoldcoinEventInfo::friend_wx_avatarurl),
    J::shownField("friend_wx_nickname", &FriendGoldcoinEventInfo::friend_wx_nickname, J::kNameChars),
    J::shownField("event_name", &FriendGoldcoinEventInfo::event_name, J::kNameChars),
    J::shownField("created_at", &FriendGoldcoinEventInfo::created_at, J::kNameChars),
};

// Other keys in the answer are passed over, and the scan ends as soon as both of these have been
// seen.
const F<NetAnswerParser::WxAccessToken> kWxAccessTokenFields[] = {
    J::textField("access_token", &NetAnswerParser::WxAccessToken::access_token),
    J::textField("openid", &NetAnswerParser::WxAccessToken::openid),
};

const F<WxUserInfo> kWxUserInfoFields[] = {
    J::textField("openid", &WxUserInfo::openid),   J::shownField("nickname", &WxUserInfo::nickname, J::kNameChars),
    J::intField("sex", &WxUserInfo::sex),          J::textField("language", &WxUserInfo::language),
    J::textField("city", &WxUserInfo::city),       J::textField("province", &WxUserInfo::province),
    J::textField("country", &WxUserInfo::country), J::textField("headimgurl", &WxUserInfo::headimgurl),
    J::textField("unionid", &WxUserInfo::unionid),
};

// LevelRules works on name, the three numbers and config_params, and treats a row whose id is 0 as
// not found even when its name fits.
const F<AppConfigInfo> kAppConfigFields[] = {
    J::intField("id", &AppConfigInfo::id),
    J::textField("name", &AppConfigInfo::name),
    J::textField("cname", &AppConfigInfo::cname),
    J::intField("startnum", &AppConfigInfo::startnum),
    J::intField("addnum", &AppConfigInfo::addnum),
    J::intField("removenum", &AppConfigInfo::removenum),
    J::textField("config_params", &AppConfigInfo::config_params),
    J::intField("app", &AppConfigInfo::app),
    J::intField("type", &AppConfigInfo::type),
    J::textField("version_number", &AppConfigInfo::version_number),
    J::textField("remarks", &AppConfigInfo::remarks),
    J::intField("sortby", &AppConfigInfo::sortby),
    J::intField("status", &AppConfigInfo::status),
};

const F<CashInfo> kCashFields[] = {
    J::intField("id", &CashInfo::id),
    J::intField("price", &CashInfo::price),
    J::shownField("price_name", &CashInfo::price_name, J::kNameChars),
    J::shownField("price_descr", &CashInfo::price_descr, J::kMessageChars),
    J::intField("goldcoin", &CashInfo::goldcoin),
    J::intField("is_new", &CashInfo::is_new),
    J::intField("sortby", &CashInfo::sortby),
    J::intField("status", &CashInfo::status),
};

const F<GradeInfo> kGradeFields[] = {
    J::intField("id", &GradeInfo::id),
    J::intField("grade", &GradeInfo::grade),
    J::shownField("grade_name", &GradeInfo::grade_name, J::kNameChars),
    J::shownField("grade_descr", &GradeInfo::grade_descr, J::kMessageChars),
    J::intField("beginnum", &GradeInfo::beginnum),
    J::intField("endnum", &GradeInfo::endnum),
    J::intField("sortby", &GradeInfo::sortby),
    J::intField("status", &GradeInfo::status),
    J::intField("gold_coin", &GradeInfo::gold_coin),
    J::intField("watch_video", &GradeInfo::watch_video),
    J::textField("config_params", &GradeInfo::config_params),
};

const F<HonorConfigInfo> kHonorFields[] = {
    J::intField("id", &HonorConfigInfo::id),
    J::textField("honor_no", &HonorConfigInfo::honor_no),
    J::textField("honor_name", &HonorConfigInfo::honor_name),
    J::textField("honor_descr", &HonorConfigInfo::honor_descr),
    J::textField("honor_image", &HonorConfigInfo::honor_image),
    J::intField("level_type", &HonorConfigInfo::level_type),
    J::intField("level_num", &HonorConfigInfo::level_num),
    J::intField("sortby", &HonorConfigInfo::sortby),
    J::intField("status", &HonorConfigInfo::status),
    J::intField("gold_coin", &HonorConfigInfo::gold_coin),
    J::textField("config_params", &HonorConfigInfo::config_params),
};

const F<TasksConfigInfo> kTasksFields[] = {
    J::intField("id", &TasksConfigInfo::id),
    J::textField("tasks_no", &TasksConfigInfo::tasks_no),
    J::textField("tasks_name", &TasksConfigInfo::tasks_name),
    J::textField("tasks_descr", &TasksConfigInfo::tasks_descr),
    J::intField("level_type", &TasksConfigInfo::level_type),
    J::intField("level_num", &TasksConfigInfo::level_num),
    J::intField("sortby", &TasksConfigInfo::sortby),
    J::intField("status", &TasksConfigInfo::status),
    J::intField("gold_coin", &TasksConfigInfo::gold_coin),
    J::textField("config_params", &TasksConfigInfo::config_params),
};

const F<FriendConfigInfo> kFriendConfigFields[] = {
    J::intField("id", &FriendConfigInfo::id),
    J::intField("active_goldcoin", &FriendConfigInfo::active_goldcoin),
    J::intField("contribution_percent", &FriendConfigInfo::contribution_percent),
    J::shownField("share_desc", &FriendConfigInfo::share_desc, J::kMessageChars),
    J::shownField("income_desc", &FriendConfigInfo::income_desc, J::kMessageChars),
    J::shownField("active_desc", &FriendConfigInfo::active_desc, J::kMessageChars),
    J::textField("config_params", &FriendConfigInfo::config_params),
    J::intField("status", &FriendConfigInfo::status),
    J::shownField("scancode_desc", &FriendConfigInfo::scancode_desc, J::kMessageChars),
};

// One element of "cashpricelist" and of "userlevellist".
struct CashPrice {
    int price = 0;
};
const F<CashPrice> kCashPriceFields[] = {J::intField("price", &CashPrice::price)};

struct UserLevel {
    int levelid = 0;
    std::string level_category;
};
const F<UserLevel> kUserLevelFields[] = {
    J::intField("levelid", &UserLevel::levelid),
    J::textField("level_category", &UserLevel::level_category),
};

// Every element of a non-empty array yields one record, whatever it holds;
// wellFormed, when given, is cleared by an element that is not a record as sent.
template <class Record, size_t N>
std::optional<std::vector<Record>> readList(const Value* top, const char* key, const F<Record> (&fields)[N],
                                            bool* wellFormed = nullptr) {
    const Value* array = J::nonEmptyArray(top, key);
    if (!array) return std::nullopt;
    std::vector<Record> records(array->Size());
    JsonFieldReader::KeyOrder order;
    size_t i = 0;
    for (const Value& element : array->GetArray()) {
        if (!J::readRecord(element, fields, records[i++], order) && wellFormed) *wellFormed = false;
    }
    return records;
}

template <class List, class Record, size_t N>
std::optional<List> readTable(const Value* top, const char* key, const F<Record> (&fields)[N],
                              bool& wellFormed) {
    auto records = readList(top, key, fields, &wellFormed);
    if (!records) return std::nullopt;
    List list;
    list.list = std::move(*records);
    return list;
}

// Assigns only when the key holds a 32-bit int, so an earlier value in out survives a missing or
// mistyped key. The 0 in the local never gets through by itself; out becomes 0 only if the answer
// says 0.
template <class T>
void readOptionalInt(const Value* object, const char* name, std::optional<T>& out) {
    int v = 0;
    if (J::readInt(object, name, v)) out = v;
}

void readOptionalString(const Value* object, const char* name, std::optional<std::string>& out,
                        size_t maxChars = 0) {
    std::string v;
    if (J::readString(object, name, v, maxChars)) out = std::move(v);
}

}  // namespace

NetAnswerParser::Verdict NetAnswerParser::parseVerdict(std::string text) {
    J::Answer answer(std::move(text));
    const Value* top = answer.top();
    Verdict verdict;
    J::readString(top, "code", verdict.code);
    J::readString(top, "errMsg", verdict.errMsg, J::kMessageChars);
    return verdict;
}

bool NetAnswerParser::parseAccount(std::string text, Account& out) {
    J::Answer answer(std::move(text));
    const Value* info = J::member(answer.top(), "userinfo");
    if (!info || !info->IsObject()) return false;
    readOptionalInt(info, "goldcoin", out.goldcoin);
    if (const Value* systime = J::member(info, "systime"); systime && systime->IsInt64())
        out.systime = systime->GetInt64();
    readOptionalInt(info, "userid", out.userid);
    readOptionalInt(info, "isnew", out.isnew);
    readOptionalInt(info, "jllevleid", out.jllevleid);
    readOptionalInt(info, "cailevleid", out.cailevleid);
    readOptionalInt(info, "jl_is_allpass", out.jl_is_allpass);
    readOptionalInt(info, "cai_is_allpass", out.cai_is_allpass);
    readOptionalInt(info, "jl_levelid_max", out.jl_levelid_max);
    readOptionalInt(info, "cai_levelid_max", out.cai_levelid_max);
    readOptionalString(info, "invitation_code", out.invitation_code, J::kNameChars);
    readOptionalString(info, "wxopenid", out.wxopenid);
    readOptionalString(info, "wxunionid", out.wxunionid);
    readOptionalString(info, "wxavatarurl", out.wxavatarurl);
    readOptionalString(info, "wxnickname", out.wxnickname, J::kNameChars);
    return true;
}

NetAnswerParser::BaseData NetAnswerParser::parseBaseData(std::string text) {
    J::Answer answer(std::move(text));
    const Value* top = answer.top();
    BaseData data;
    if (!top) return data;
    bool& wellFormed = data.wellFormed;
    data.appConfig = readTable<AppConfigList>(top, "appconfiglist", kAppConfigFields, wellFormed);
    data.cashConfig = readTable<CashList>(top, "cashcofiglist", kCashFields, wellFormed);
    if (const Value* prices = J::nonEmptyArray(top, "cashpricelist")) {
        std::vector<int> list;
        for (const Value& element : prices->GetArray()) {
            CashPrice price;
            if (!J::readRecord(element, kCashPriceFields, price)) wellFormed = false;
            if (element.IsObject() && J::readInt(&element, "price", price.price)) list.push_back(price.price);
        }
        data.cashPrices = std::move(list);
    }
    data.gradeConfig = readTable<GradeList>(top, "gradeconfiglist", kGradeFields, wellFormed);
    data.honorConfig = readTable<HonorConfigList>(top, "honorconfiglist", kHonorFields, wellFormed);
    data.tasksConfig = readTable<TasksConfigList>(top, "tasksconfiglist", kTasksFields, wellFormed);
    if (const Value* friends = J::nonEmptyArray(top, "friendconfiglist")) {
        FriendConfigInfo info;
        if (!J::readRecord((*friends)[0], kFriendConfigFields, info)) wellFormed = false;
        data.friendConfig = info;
    }
    if (const Value* levels = J::nonEmptyArray(top, "userlevellist")) {
        std::vector<std::pair<std::string, int>> list;
        for (const Value& element : levels->GetArray()) {
            UserLevel level;
            if (!J::readRecord(element, kUserLevelFields, level)) wellFormed = false;
            list.emplace_back(std::move(level.level_category), level.levelid);
        }
        data.userLevels = std::move(list);
    }
    return data;
}

GoldcoinEventList NetAnswerParser::parseGoldcoinEventList(std::string text) {
    J::Answer answer(std::move(text));
    const Value* top = answer.top();
    GoldcoinEventList out;
    J::readInt(top, "totaytotalgold", out.totaytotalgold);
    // The total read above is kept even when the list is missing or empty.
    if (auto list = readList(top, "goldcoinlist", kGoldcoinEventFields)) out.list = std::move(*list);
    return out;
}

CashEventList NetAnswerParser::parseCashEventList(std::string text) {
    J::Answer answer(std::move(text));
    CashEventList out;
    // A missing list and an empty one both leave out.list at its default, so the caller cannot
    // tell them apart.
    if (auto list = readList(answer.top(), "cashlist", kCashEventFields)) out.list = std::move(*list);
    return out;
}

bool NetAnswerParser::parseNoticeList(std::string text, NoticeList& out) {
    J::Answer answer(std::move(text));
    const Value* array = J::nonEmptyArray(answer.top(), "cashlist");
    if (!array) return false;
    for (const Value& element : array->GetArray()) {
        std::string line;
        if (element.IsObject() && J::readString(&element, "notice_text", line, J::kMessageChars))
            out.list.push_back(line);
    }
    return true;
}

FriendIncome NetAnswerParser::parseFriendIncome(std::string text) {
    J::Answer answer(std::move(text));
    FriendIncome out;
    // readRecord takes a reference, so a null top has to be caught before it is dereferenced.
    if (const Value* top = answer.top()) J::readRecord(*top, kFriendIncomeFields, out);
    return out;
}

FriendList NetAnswerParser::parseFriendList(std::string text) {
    J::Answer answer(std::move(text));
    FriendList out;
    if (auto list = readList(answer.top(), "friendlist", kFriendFields)) out.list = std::move(*list);
    return out;
}

// On success the list is replaced as a whole, not appended to; on false the old one stays.
bool NetAnswerParser::parseFriendGoldcoinEventList(std::string text, FriendGoldcoinEventList& out) {
    J::Answer answer(std::move(text));
    auto list = readList(answer.top(), "friendgoldcoinlist", kFriendGoldcoinEventFields);
    if (!list) return false;
    out.list = std::move(*list);
    return true;
}

// An answer lacking both keys gives the same default record as unreadable text, so success has to
// be judged from the fields.
NetAnswerParser::WxAccessToken NetAnswerParser::parseWxAccessToken(std::string text) {
    J::Answer answer(std::move(text));
    WxAccessToken out;
    if (const Value* top = answer.top()) J::readRecord(*top, kWxAccessTokenFields, out);
    return out;
}

WxUserInfo NetAnswerParser::parseWxUserInfo(std::string text) {
    J::Answer answer(std::move(text));
    WxUserInfo out;
    if (const Value* top = answer.top()) J::readRecord(*top, kWxUserInfoFields, out);
    return out;
}
