#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace devserver {

// One cash-out tier of the "cashcofiglist".
struct CashTier {
    int32_t id = 0;
    int32_t price = 0;
    std::string price_name;
    std::string price_descr;
    int32_t goldcoin = 0;
    int32_t is_new = 0;
    int32_t sortby = 0;
    int32_t status = 0;
};

// What an invitation earns the inviter, from the first "friendconfiglist" row.
struct FriendRules {
    int32_t activeGoldcoin = 3000;
    int32_t contributionPercent = 10;
    // Coins an invited friend must earn before counting as active
    // ("active_need_goldcoin" in the row's config_params).
    int32_t activeNeedGoldcoin = 1000;
};

// The configuration tables of the base-data answer, read from a JSON file
// whose lists have the shape the game imports.
class BaseData {
public:
    bool load(const std::string& path, std::string& error);

    bool findTier(int32_t id, CashTier& out) const;
    const FriendRules& friendRules() const { return rules_; }

    // The file's lists, followed by the player's used new-player prices and quiz levels.
    std::string answer(const std::vector<int32_t>& usedPrices,
                       const std::vector<std::pair<std::string, int32_t>>& levels) const;

private:
    bool check(std::string& error);

    rapidjson::Document doc_;
    std::vector<CashTier> tiers_;
    FriendRules rules_;
};

}  // namespace devserver
