/*
 * Answers feature-switch and limit questions from one row of key=value text, and decides which
 * rewarded-video network has the next turn. initAppConfigInfo fills the row; until a matching row
 * is loaded, switches read as off and limits use the defaults below. The rotation combines maxMod,
 * held in the instance, with a position kept in PubUserDefaultUtil, so setMaxMod has to run after
 * the row is loaded and before changeShowCount or a turn question with a single-number slot.
 */
#include "core/AppConfigParamUtil.h"

#include "app/AppConstants.h"
#include "core/AppCommentUtil.h"
#include "core/PubUserDefaultUtil.h"
#include "data/PubDBDataAccess.h"
#include "engine/base/Log.h"

namespace {

const int kAppWideType = 3;
const int kDefaultMaxVideoCount = 50;
const int kDefaultMaxDoubleCoinNum = 10;
const int kDefaultRewardvideoMod = 3;

}  // namespace

AppConfigParamUtil* AppConfigParamUtil::getInstance() {
    static AppConfigParamUtil* instance = new AppConfigParamUtil();
    return instance;
}

void AppConfigParamUtil::initAppConfigInfo() {
    AppConfigList rows = PubDBDataAccess::getInstance()->getAppConfigList(kAppWideType);
    AppConfigInfo found;
    for (const AppConfigInfo& row : rows.list) {
        // The loop does not stop at a match, so the last matching row wins; without one, the
        // default record replaces whatever was held.
        if (row.name == PARAMS_CONFIG_NAME) found = row;
    }
    setAppConfigInfo(found);
}

std::string AppConfigParamUtil::getValueFromConfig(const std::string& key) {
    AppConfigInfo info = getAppConfigInfo();
    if (info.id < 1 || info.config_params.empty()) return "";
    engine::logDebug("config_params:%s", info.config_params.c_str());
    return AppCommentUtil::getConfigParamWithKey(key, info.config_params);
}

std::optional<int> AppConfigParamUtil::numberAt(const std::string& key) {
    std::string value = getValueFromConfig(key);
    // The whole value must read as a number before its integer part is taken: "2.7" gives 2, while
    // "12abc" gives nothing rather than 12.
    if (value.empty() || !AppCommentUtil::isNumber(value)) return std::nullopt;
    return AppCommentUtil::leadingInt(value);
}

int AppConfigParamUtil::numberOr(const std::string& key, int fallback) {
    return numberAt(key).value_or(fallback);
}

bool AppConfigParamUtil::isOpenCash() {
    return isOn("open_cash");
}

bool AppConfigParamUtil::isOpenCashBtn() {
    if (!isOpenCash()) return false;
    const std::optional<int> timer = numberAt("open_cash_timer");
    if (!timer) return false;
    const int64_t now = PubUserDefaultUtil::getCurrentTime();
    const int64_t start = PubUserDefaultUtil::getUserStartTime();
    // Milliseconds become whole seconds, rounded down, and an unset start time or a clock set back
    // before it counts as 0. With a timer of 60, 60999 ms gives 60 and stays closed; 61000 ms
    // opens.
    const int64_t elapsed = start >= 1 && now > start ? (now - start) / 1000 : 0;
    return elapsed > static_cast<int64_t>(*timer);
}

bool AppConfigParamUtil::isOpenSpendCoin() {
    if (!isOpenCash()) return false;
    std::string value = getValueFromConfig("open_spendcoin");
    // In cash mode a missing key counts as on here, unlike the switches read through isOn.
    return value.empty() || value == "1";
}

bool AppConfigParamUtil::isOpenShareCoin() {
    return isOpenCash() && isOn("open_sharecoin");
}

bool AppConfigParamUtil::isOpenBanner() {
    return isOn("open_banner");
}

bool AppConfigParamUtil::isAuditStatus() {
    return isOn("audit_status");
}

int AppConfigParamUtil::getMaxVideoCount() {
    return numberOr("max_videocount", kDefaultMaxVideoCount);
}

int AppConfigParamUtil::getMaxDoubleCoinNum() {
    return numberOr("max_doublecoinnum", kDefaultMaxDoubleCoinNum);
}

int AppConfigParamUtil::getRewardvideoMod() {
    return numberOr("rewardvideo_mod", kDefaultRewardvideoMod);
}

bool AppConfigParamUtil::isShowRewardVideo() {
    return PubUserDefaultUtil::getWitchVideoCount() <= getMaxVideoCount();
}

void AppConfigParamUtil::setMaxMod() {
    maxMod = getRewardvideoMod();
    if (maxMod <= 0) {
        // Counting from 0 discards a negative setting; two of the three switches on gives a length
        // of 2.
        maxMod = 0;
        for (const char* key : {"open_bud_rewardvideo", "open_gdt_rewardvideo", "open_admob_rewardvideo"}) {
            if (isOn(key)) ++maxMod;
        }
    }
}

void AppConfigParamUtil::changeShowCount() {
    const int p = PubUserDefaultUtil::getRewardVideoShowCount();
    int next = 1;
    // A position outside 1 to maxMod - 1 returns to 1, which covers both the wrap and a position
    // left from a longer rotation: with maxMod 3, 2 becomes 3 and 3 becomes 1.
    if (p >= 1 && p < maxMod) next = p + 1;
    PubUserDefaultUtil::setRewardVideoShowCount(next);
}

bool AppConfigParamUtil::isNetworkTurn(const std::string& switchKey, const std::string& slotKey) {
    if (!isOn(switchKey)) return false;
    const std::string slots = getValueFromConfig(slotKey);
    if (slots.empty()) return false;
    const int p = PubUserDefaultUtil::getRewardVideoShowCount();
    if (AppCommentUtil::isNumber(slots)) {
        const int n = AppCommentUtil::leadingInt(slots);
        // A single slot number beyond the rotation length could never come up, so it is refused
        // before the comparison.
        if (n < 1 || n > maxMod) return false;
        return n == p;
    }
    // The list form names its slots between commas: ",1,3,".
    return slots.find("," + std::to_string(p) + ",") != std::string::npos;
}

bool AppConfigParamUtil::isShowBu() {
    return isNetworkTurn("open_bud_rewardvideo", "bud_mod_rewardvideo");
}

bool AppConfigParamUtil::isShowGDT() {
    return isNetworkTurn("open_gdt_rewardvideo", "gdt_mod_rewardvideo");
}
