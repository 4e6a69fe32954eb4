#include "core/PubUserDefaultUtil.h"

#include <algorithm>
#include <limits>

#include "core/AppCommentUtil.h"
#include "core/HostActivityBridge.h"
#include "engine/platform/UserDefault.h"

namespace {

// The key names are the stored format: keep them byte for byte.
const char* const kUserJLLevelID = "userJLLevelID";
const char* const kUserCaiLevelID = "userCaiLevelID";
const char* const kUserJLIsAllpass = "userJLIsAllpass";
const char* const kUserCaiIsAllpass = "userCaiIsAllpass";
const char* const kUserJLLevelIDMax = "userJLLevelIDMax";
const char* const kUserCaiLevelIDMax = "userCaiLevelIDMax";
// Completed with the category by getUserLevelId and setUserLevelId, which must build the key
// alike.
const char* const kUserLevelIDPrefix = "userLevelID_";
const char* const kMainScrollViewContentOffset = "mainScrollViewContentOffset";
const char* const kUserGoldCoin = "userGoldCoin";
const char* const kUserAnswerNum = "userAnswerNum";
const char* const kUserCaiAnswerNum = "userCaiAnswerNum";
const char* const kUserCaiFilterNum = "userCaiFilterNum";
const char* const kWitchVideoCountPrefix = "witchVideoCount_";
const char* const kRewardVideoShowCount = "rewardVideoShowCount";
const char* const kInterstitialShowCount = "interstitialShowCount";
const char* const kLastSigninDate = "lastSigninDate";
const char* const kSigninCount = "signinCount";
const char* const kUserID = "userid";
const char* const kSysOffTime = "sysOffTime";
const char* const kUserInvitationCode = "userInvitationCode";
const char* const kUserWxopenid = "userWxopenid";
const char* const kUserWxunionid = "userWxunionid";
const char* const kUserWxavatarurl = "userWxavatarurl";
const char* const kUserWxnickname = "userWxnickname";
const char* const kUserWxLogin = "userWxLogin";
const char* const kHaveCashNewPrefix = "haveCashNew_";
const char* const kAgreeSecret = "agreeSecret";
const char* const kHavaShowGuiderTipPrefix = "havaShowGuiderTip_";
const char* const kOpenSound = "openSound";
const char* const kIsHaveInitGame = "isHaveInitGame";
const char* const kIsFristRun = "isFristRun";
const char* const kHaveShowAgreeWin = "haveShowAgreeWin";
const char* const kUserStartTime = "userStartTime";
const char* const kUserIsNew = "userIsNew";
const char* const kUserRainNum = "userRainNum";

// A method name on the host, not a stored key; its spelling has to match the host's.
const char* const kSetHaveAgreeSecreMethod = "setHaveAgreeSecre";

engine::UserDefault* store() {
    return engine::UserDefault::getInstance();
}

// The default is returned for a key never written, so a getter whose first value is not 0 passes
// its own.
int readInt(const std::string& key, int defaultValue = 0) {
    return store()->getIntegerForKey(key, defaultValue);
}
bool readBool(const std::string& key, bool defaultValue = false) {
    return store()->getBoolForKey(key, defaultValue);
}
std::string readString(const std::string& key) {
    return store()->getStringForKey(key, "");
}

// Flushes after each value, so a change does not wait for a later write to be saved; a run of
// calls flushes once per call.
void writeInt(const std::string& key, int value) {
    store()->setIntegerForKey(key, value);
    store()->flush();
}
void writeBool(const std::string& key, bool value) {
    store()->setBoolForKey(key, value);
    store()->flush();
}
void writeDouble(const std::string& key, double value) {
    store()->setDoubleForKey(key, value);
    store()->flush();
}
void writeString(const std::string& key, const std::string& value) {
    store()->setStringForKey(key, value);
    store()->flush();
}
// Held to the stored int range: a balance near its end must not wrap round to the other.
void addInt(const std::string& key, int delta) {
    // The sum is formed in 64 bits, where two ints cannot overflow, then clamped: 2147483647 plus
    // 1 stays 2147483647. There is no floor at 0: a stored 2 with a delta of -3 becomes -1.
    const int64_t sum = static_cast<int64_t>(readInt(key)) + delta;
    writeInt(key, static_cast<int>(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(),
                                                       std::numeric_limits<int>::max())));
}

// With the local date in the key, a new day finds no entry and reads 0, so the count starts over
// without a reset.
std::string witchVideoCountKey() {
    return kWitchVideoCountPrefix + AppCommentUtil::getCurrentDate();
}

}  // namespace

void PubUserDefaultUtil::init() {
    // This flag separates the first run from later ones; seeding again would overwrite the
    // player's coins and levels.
    if (!readBool(kIsHaveInitGame)) {
        writeInt(kUserJLLevelID, 1);
        writeInt(kUserCaiLevelID, 1);
        writeInt(kUserGoldCoin, 0);
        writeInt(kUserRainNum, 15);
        writeInt(kUserAnswerNum, 3);
        writeInt(kUserCaiAnswerNum, 3);
        writeInt(kUserCaiFilterNum, 3);
        // Epoch milliseconds do not fit a 32-bit int, while a double holds whole numbers of this
        // size exactly.
        writeDouble(kUserStartTime, static_cast<double>(getCurrentTime()));
        writeInt(kUserIsNew, 1);
        // Set after the seeded values, so a first run cut short before this point seeds again at
        // the next start. The two flags share one flush.
        store()->setBoolForKey(kIsHaveInitGame, true);
        store()->setBoolForKey(kIsFristRun, true);
        store()->flush();
    } else {
        // The first-run mark stays true for the whole first run and is cleared from the second
        // start on.
        writeBool(kIsFristRun, false);
    }
    // These last two entries describe a single run, so both kinds of start reset them.
    writeBool(kHaveShowAgreeWin, false);
    writeInt(kMainScrollViewContentOffset, 0);
}

int PubUserDefaultUtil::getUserJLLevelID() {
    return readInt(kUserJLLevelID);
}
void PubUserDefaultUtil::setUserJLLevelID(int level) {
    writeInt(kUserJLLevelID, level);
}
int PubUserDefaultUtil::getUserCaiLevelID() {
    return readInt(kUserCaiLevelID);
}
void PubUserDefaultUtil::setUserCaiLevelID(int level) {
    writeInt(kUserCaiLevelID, level);
}
// An int rather than a bool, reading 0 until something is stored.
int PubUserDefaultUtil::getUserJLIsAllpass() {
    return readInt(kUserJLIsAllpass);
}
void PubUserDefaultUtil::setUserJLIsAllpass(int flag) {
    writeInt(kUserJLIsAllpass, flag);
}
int PubUserDefaultUtil::getUserCaiIsAllpass() {
    return readInt(kUserCaiIsAllpass);
}
void PubUserDefaultUtil::setUserCaiIsAllpass(int flag) {
    writeInt(kUserCaiIsAllpass, flag);
}
void PubUserDefaultUtil::setUserJLLevelIDMax(int level) {
    writeInt(kUserJLLevelIDMax, level);
}
void PubUserDefaultUtil::setUserCaiLevelIDMax(int level) {
    writeInt(kUserCaiLevelIDMax, level);
}

// init does not seed categories, so the default of 1 puts a category never played at its first
// level.
int PubUserDefaultUtil::getUserLevelId(std::string category) {
    return readInt(kUserLevelIDPrefix + category, 1);
}
void PubUserDefaultUtil::setUserLevelId(std::string category, int level) {
    writeInt(kUserLevelIDPrefix + category, level);
}

int PubUserDefaultUtil::getMainScrollViewContentOffset() {
    return readInt(kMainScrollViewContentOffset);
}
void PubUserDefaultUtil::setMainScrollViewContentOffset(int offset) {
    writeInt(kMainScrollViewContentOffset, offset);
}

int PubUserDefaultUtil::getUserGoldCoin() {
    return readInt(kUserGoldCoin);
}
void PubUserDefaultUtil::setUserGoldCoin(int coins) {
    writeInt(kUserGoldCoin, coins);
}
namespace {
int64_t g_coinChangesMade = 0;
}

void PubUserDefaultUtil::addUserGoldCoin(int coins) {
    g_coinChangesMade += coins;
    addInt(kUserGoldCoin, coins);
}
int64_t PubUserDefaultUtil::getCoinChangesMade() {
    return g_coinChangesMade;
}

int PubUserDefaultUtil::getUserAnswerNum() {
    return readInt(kUserAnswerNum);
}
void PubUserDefaultUtil::addUserAnswerNum(int count) {
    addInt(kUserAnswerNum, count);
}
int PubUserDefaultUtil::getUserCaiAnswerNum() {
    return readInt(kUserCaiAnswerNum);
}
void PubUserDefaultUtil::addUserCaiAnswerNum(int count) {
    addInt(kUserCaiAnswerNum, count);
}
int PubUserDefaultUtil::getUserCaiFilterNum() {
    return readInt(kUserCaiFilterNum);
}
void PubUserDefaultUtil::addUserCaiFilterNum(int count) {
    addInt(kUserCaiFilterNum, count);
}

// The key is built at the time of the call. AppConfigParamUtil compares this count with the daily
// video limit.
int PubUserDefaultUtil::getWitchVideoCount() {
    return readInt(witchVideoCountKey());
}
// Affects the current day's entry alone.
void PubUserDefaultUtil::setWitchVideoCount(int count) {
    writeInt(witchVideoCountKey(), count);
}
void PubUserDefaultUtil::addWitchVideoCount() {
    // One key for the read and the write, or a video watched across midnight
    // would carry yesterday's count into today.
    addInt(witchVideoCountKey(), 1);
}

// Rotation positions count from 1, so an unset entry means the first slot. AppConfigParamUtil's
// changeShowCount moves it on.
int PubUserDefaultUtil::getRewardVideoShowCount() {
    return readInt(kRewardVideoShowCount, 1);
}
void PubUserDefaultUtil::setRewardVideoShowCount(int slot) {
    writeInt(kRewardVideoShowCount, slot);
}
// Starts at 1 like the rewarded-video position, but under its own key, so the two advance
// independently.
int PubUserDefaultUtil::getInterstitialShowCount() {
    return readInt(kInterstitialShowCount, 1);
}
void PubUserDefaultUtil::setInterstitialShowCount(int slot) {
    writeInt(kInterstitialShowCount, slot);
}

// Reads "" until a date has been stored, which matches no real date.
std::string PubUserDefaultUtil::getLastSigninDate() {
    return readString(kLastSigninDate);
}
void PubUserDefaultUtil::setLastSigninDate(std::string date) {
    writeString(kLastSigninDate, date);
}
int PubUserDefaultUtil::getSigninCount() {
    return readInt(kSigninCount);
}
void PubUserDefaultUtil::setSigninCount(int count) {
    // The count runs up to 7 and then starts a new round: 7 is stored as 7, while 8 or more is
    // stored as 1.
    writeInt(kSigninCount, count < 8 ? count : 1);
}

// Reads 0 while no id has been stored.
int PubUserDefaultUtil::getUserID() {
    return readInt(kUserID);
}
void PubUserDefaultUtil::setUserID(int userId) {
    writeInt(kUserID, userId);
}
int PubUserDefaultUtil::getSysOffTime() {
    return readInt(kSysOffTime);
}
void PubUserDefaultUtil::setSysOffTime(int seconds) {
    writeInt(kSysOffTime, seconds);
}
std::string PubUserDefaultUtil::getUserInvitationCode() {
    return readString(kUserInvitationCode);
}
void PubUserDefaultUtil::setUserInvitationCode(std::string code) {
    writeString(kUserInvitationCode, code);
}

std::string PubUserDefaultUtil::getUserWxOpenid() {
    return readString(kUserWxopenid);
}
void PubUserDefaultUtil::setUserWxOpenid(std::string openid) {
    writeString(kUserWxopenid, openid);
}
std::string PubUserDefaultUtil::getUserWxUnionid() {
    return readString(kUserWxunionid);
}
void PubUserDefaultUtil::setUserWxUnionid(std::string unionid) {
    writeString(kUserWxunionid, unionid);
}
std::string PubUserDefaultUtil::getUserWxAvatarurl() {
    return readString(kUserWxavatarurl);
}
void PubUserDefaultUtil::setUserWxAvatarurl(std::string url) {
    writeString(kUserWxavatarurl, url);
}
std::string PubUserDefaultUtil::getUserWxNickName() {
    return readString(kUserWxnickname);
}
void PubUserDefaultUtil::setUserWxNickName(std::string nickname) {
    writeString(kUserWxnickname, nickname);
}
bool PubUserDefaultUtil::getUserWxIsLogin() {
    return readBool(kUserWxLogin);
}
// Changes the flag alone: the openid, unionid, avatar and nickname keep their stored values when
// it is set to false.
void PubUserDefaultUtil::setUserWxLogin(bool loggedIn) {
    writeBool(kUserWxLogin, loggedIn);
}

// Each price has its own entry, so price 30 uses "haveCashNew_30" and marking it leaves other
// prices untouched.
bool PubUserDefaultUtil::isHaveCashNewWithPrice(int price) {
    return readBool(kHaveCashNewPrefix + std::to_string(price));
}
void PubUserDefaultUtil::setHaveCashNewWithPrice(int price, bool used) {
    writeBool(kHaveCashNewPrefix + std::to_string(price), used);
}

bool PubUserDefaultUtil::isHaveAgreeSecret() {
    return readBool(kAgreeSecret);
}
void PubUserDefaultUtil::setHaveAgreeSecret(bool agreed) {
    writeBool(kAgreeSecret, agreed);
    // The host hears the choice after it has been stored. The bridge call carries text, so the
    // bool travels as "1" or "0".
    HostActivityBridge::callVoidWithString(kSetHaveAgreeSecreMethod, agreed ? "1" : "0");
}

// Tracked per step: one guide step marked as shown does not hide another.
bool PubUserDefaultUtil::isHavaShowGuiderTip(int step) {
    return readBool(kHavaShowGuiderTipPrefix + std::to_string(step));
}
void PubUserDefaultUtil::setIsHavaShowGuiderTip(int step, bool shown) {
    writeBool(kHavaShowGuiderTipPrefix + std::to_string(step), shown);
}

bool PubUserDefaultUtil::isOpenSound() {
    // Defaults to true, so effects play until a false value is stored.
    return readBool(kOpenSound, true);
}

int64_t PubUserDefaultUtil::getUserStartTime() {
    const double stored = store()->getDoubleForKey(kUserStartTime, 0.0);
    // A damaged store may hold NaN or a value past 64 bits, whose cast is
    // undefined: such a start time counts as none, like a missing one.
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    if (!(stored >= -kLimit && stored < kLimit)) return 0;
    return static_cast<int64_t>(stored);
}
int64_t PubUserDefaultUtil::getCurrentTime() {
    return AppCommentUtil::getCurrentTime();
}
