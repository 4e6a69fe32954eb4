#pragma once

#include <string>

#include "data/ConfigRecords.h"

// The remote level rules of one game: whether a rule row selects a level,
// and how many coins it pays there. The three games differ only in which of
// several rows of one name counts, the default coins and the all-passed flag
// that forces the default.
class LevelRules {
public:
    using FlagReader = int (*)();

    LevelRules(bool lastRowWins, int defaultCoins, FlagReader allPassFlag)
        : lastRowWins(lastRowWins), defaultCoins(defaultCoins), allPassFlag(allPassFlag) {}

    static const LevelRules& chain();
    static const LevelRules& picture();
    static const LevelRules& quiz();

    AppConfigInfo getAppConfigInfo(const AppConfigList& rules, const std::string& name) const;
    bool isShowWithConfig(const AppConfigList& rules, const std::string& name, int level) const;
    int getCoinWithConfig(const AppConfigList& rules, const std::string& name, int level) const;

    int getDefaultCoins() const { return defaultCoins; }

    // startnum, then every addnum-th level after it, leaving out multiples of removenum.
    static bool selectsLevel(int startnum, int addnum, int removenum, int level);

private:
    bool lastRowWins;
    int defaultCoins;
    FlagReader allPassFlag;
};
