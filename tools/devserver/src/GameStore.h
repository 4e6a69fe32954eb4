#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "BaseData.h"
#include "GameRecords.h"

namespace devserver {

class Database;
class ServerClock;

// The players' state on the server: accounts keyed by device uuid, coin events
// and balance, check-ins, progress, cash-out applications, invitations and
// feedback. Every operation runs under the database lock, writes in one
// transaction.
class GameStore {
public:
    // Kinds of the coin events that the server itself records; the game's own
    // kinds stay below 7.
    static constexpr int32_t kEventCashOut = 7;
    static constexpr int32_t kEventInvitationCode = 8;
    static constexpr int32_t kEventFriendActivated = 9;
    static constexpr int32_t kEventFriendContribution = 10;
    // Kinds of the friends' coin events.
    static constexpr int32_t kFriendEventActivated = 1;
    static constexpr int32_t kFriendEventContribution = 2;
    static constexpr int32_t kInvitationReward = 2000;

    GameStore(Database& db, const ServerClock& clock);

    bool createSchema();
    // The balance of every account created from now on (0 unless a development run asks).
    void setStartCoins(int32_t coins) { startCoins_ = coins; }

    // The active account of the device, created on its first visit.
    bool registerDevice(const DeviceVisit& visit, Account& out, bool& created);
    bool findAccount(const std::string& uuid, Account& out);

    Outcome addCoinEvent(int64_t userid, const CoinEvent& event, const FriendRules& rules, int64_t& balance);
    Outcome saveSignin(int64_t userid, int32_t day, const std::string& date);
    Outcome saveCategoryLevel(int64_t userid, const std::string& category, int32_t categoryId, int32_t level);
    Outcome saveCategoryAllPass(int64_t userid, const std::string& category, int32_t lastLevel);
    Outcome saveAllPass(int64_t userid, int32_t mode, int32_t lastLevel);
    Outcome applyCash(const Account& account, const CashTier& tier);
    Outcome saveInvitation(const Account& invitee, const std::string& code);
    Outcome saveFeedback(int64_t userid, const std::string& title, const std::string& context);
    Outcome cancelAccount(int64_t userid);
    // The player's feedback, oldest first.
    std::vector<Feedback> feedbackOf(int64_t userid);
    Outcome bindWeChat(int64_t userid, const WeChatProfile& profile);

    std::vector<CoinEvent> coinEvents(int64_t userid, int limit);
    int64_t earnedOn(int64_t userid, const std::string& day);
    std::vector<CashApplication> cashApplications(int64_t userid, int limit);
    std::vector<CashApplication> recentCashApplications(int limit);
    std::vector<int32_t> usedNewPlayerPrices(int64_t userid);
    std::vector<std::pair<std::string, int32_t>> categoryLevels(int64_t userid);
    FriendIncomeTotals friendIncome(int64_t userid);
    std::vector<FriendRecord> friends(int64_t userid, bool notActiveOnly);
    std::vector<FriendCoinEvent> friendCoinEvents(int64_t userid, int limit);

private:
    bool loadAccount(const char* where, int64_t id, const std::string& text, Account& out);
    bool insertCoinEvent(int64_t userid, const CoinEvent& event);
    // Adds coins to an active account; false when it would leave 0..INT32_MAX.
    bool credit(int64_t userid, int64_t amount);
    void payInviter(int64_t friendUserid, int32_t goldcoin, const FriendRules& rules);
    std::string newInvitationCode();

    Database& db_;
    const ServerClock& clock_;
    std::mt19937 random_;
    int32_t startCoins_ = 0;
};

}  // namespace devserver
