/*
 * Decides whether a rule row selects a level and how many coins that level pays, with one shared
 * instance for each of three games. A lookup by name picks one row; the level test then runs on
 * the row's own three numbers, or on those of each '#'-separated segment of its config_params.
 * When the coin lookup finds nothing to pay, it falls back to the instance's default coins.
 */
#include "modes/common/LevelRules.h"

#include "core/AppCommentUtil.h"
#include "core/AppConfigParamUtil.h"
#include "core/PubCustomStringUtil.h"
#include "core/PubUserDefaultUtil.h"

namespace {

// A segment value: its leading integer when the text reads as a number, else 0.
int segmentValue(const std::string& key, const std::string& segment) {
    const std::string text = AppCommentUtil::getConfigParamWithKey(key, segment);
    // The 0 is meaningful to selectsLevel: as addnum it allows no level but the start, as
    // removenum it excludes nothing.
    if (text.empty() || !AppCommentUtil::isNumber(text)) return 0;
    return AppCommentUtil::leadingInt(text);
}

}  // namespace

const LevelRules& LevelRules::chain() {
    static const LevelRules rules(false, 90, &PubUserDefaultUtil::getUserJLIsAllpass);
    return rules;
}

const LevelRules& LevelRules::picture() {
    static const LevelRules rules(true, 100, &PubUserDefaultUtil::getUserCaiIsAllpass);
    return rules;
}

const LevelRules& LevelRules::quiz() {
    // The quiz keeps no all-passed flag of its own and reads the picture idiom's.
    static const LevelRules rules(true, 100, &PubUserDefaultUtil::getUserCaiIsAllpass);
    return rules;
}

AppConfigInfo LevelRules::getAppConfigInfo(const AppConfigList& rules, const std::string& name) const {
    AppConfigInfo found;
    for (const AppConfigInfo& row : rules.list) {
        if (row.name != name) continue;
        found = row;
        // With lastRowWins the scan goes on and a later row of the same name replaces the earlier
        // one.
        if (!lastRowWins) break;
    }
    return found;
}

bool LevelRules::selectsLevel(int startnum, int addnum, int removenum, int level) {
    // Accepted before the removenum test, so the start level counts even as a multiple of
    // removenum.
    if (level == startnum) return true;
    if (level < startnum || addnum < 1) return false;
    // 64-bit so that a far level and a negative start cannot overflow.
    if ((static_cast<long long>(level) - startnum) % addnum != 0) return false;
    // With startnum 3, addnum 5 and removenum 4, level 8 is on the step but left out, while 13
    // passes.
    return removenum == 0 || static_cast<long long>(level) % removenum != 0;
}

bool LevelRules::isShowWithConfig(const AppConfigList& rules, const std::string& name, int level) const {
    const AppConfigInfo row = getAppConfigInfo(rules, name);
    if (row.id == 0) return false;
    // A -1 in one of the three numbers switches the row off.
    if (row.startnum == -1 || row.addnum == -1 || row.removenum == -1) return false;
    return selectsLevel(row.startnum, row.addnum, row.removenum, level);
}

int LevelRules::getCoinWithConfig(const AppConfigList& rules, const std::string& name, int level) const {
    if (!AppConfigParamUtil::getInstance()->isOpenCash()) return defaultCoins;
    if (allPassFlag && allPassFlag() != 0) return defaultCoins;
    const AppConfigInfo row = getAppConfigInfo(rules, name);
    if (row.id == 0 || row.config_params.empty()) return defaultCoins;
    for (const std::string& segment : PubCustomStringUtil::splitStr(row.config_params, "#")) {
        const int start = segmentValue("startnum", segment);
        const int add = segmentValue("addnum", segment);
        const int remove = segmentValue("removenum", segment);
        const int gold = segmentValue("gold", segment);
        // A segment without positive gold is skipped, so a later one can still pay; the first that
        // selects the level wins.
        if (gold <= 0) continue;
        if (selectsLevel(start, add, remove, level)) return gold;
    }
    return defaultCoins;
}
