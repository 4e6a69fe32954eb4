/*
 * Keeps accounts, coins, sign-ins, quiz progress, withdrawals, friends and feedback in SQL tables
 * and applies the game's rules to them. The public operations take the database lock themselves;
 * loadAccount, newInvitationCode, insertCoinEvent, credit and payInviter take none and expect the
 * caller to hold it. Work that spans several rows runs in a Transaction whose commit comes last,
 * so an early return leaves it uncommitted. A balance lives in accounts.goldcoin while coin_events
 * is its journal, and code that moves coins has to write both. createSchema must run before
 * anything else.
 */
#include "GameStore.h"

#include <climits>

#include "Database.h"
#include "ServerClock.h"
#include "ServerLog.h"
#include "Statement.h"
#include "Transaction.h"

namespace devserver {

namespace {

// "if not exists" lets this run at each start, but it also means that a column added here does not
// reach a table that already exists. The partial index allows one active account per uuid while
// cancelled rows with the same uuid remain. Invitation codes are unique across cancelled accounts
// too. The unique friend_userid gives a player at most one inviter.
const char* const kSchema = R"sql(
create table if not exists accounts(
    userid integer primary key,
    uuid text not null,
    androidid text not null default '',
    status integer not null default 1,
    goldcoin integer not null default 0,
    invitation_code text not null unique,
    jl_levelid integer not null default 1,
    cai_levelid integer not null default 1,
    jl_is_allpass integer not null default 0,
    cai_is_allpass integer not null default 0,
    jl_levelid_max integer not null default 0,
    cai_levelid_max integer not null default 0,
    wx_openid text not null default '',
    wx_unionid text not null default '',
    wx_nickname text not null default '',
    wx_avatarurl text not null default '',
    wx_gender integer not null default 0,
    wx_country text not null default '',
    wx_province text not null default '',
    wx_city text not null default '',
    app_version text not null default '',
    mobile_type text not null default '',
    ip text not null default '',
    created_at text not null default '',
    lastupd_time text not null default '');
create unique index if not exists accounts_active_uuid on accounts(uuid) where status = 1;
create table if not exists coin_events(
    id integer primary key,
    userid integer not null,
    goldcoin integer not null,
    levelid integer not null default 0,
    leveltype integer not null default 0,
    event_id integer not null default 0,
    event_name text not null default '',
    created_at text not null,
    day text not null);
create index if not exists coin_events_user on coin_events(userid, id);
create table if not exists signins(
    id integer primary key,
    userid integer not null,
    signin_value integer not null,
    last_signin_timer text not null,
    created_at text not null);
create table if not exists category_levels(
    userid integer not null,
    level_category text not null,
    level_categoryid integer not null default 0,
    levelid integer not null default 1,
    is_allpass integer not null default 0,
    allpass_levelid integer not null default 0,
    lastupd_time text not null default '',
    primary key(userid, level_category));
create table if not exists cash_applications(
    id integer primary key,
    userid integer not null,
    uuid text not null,
    wx_openid text not null,
    wx_nickname text not null,
    app integer not null,
    cash_config_id integer not null,
    price integer not null,
    price_name text not null,
    price_descr text not null,
    goldcoin integer not null,
    is_new integer not null,
    created_at text not null,
    status integer not null default 0,
    status_name text not null default '',
    audit_time text not null default '');
create table if not exists friends(
    id integer primary key,
    userid integer not null,
    friend_userid integer not null unique,
    active_status integer not null default 0,
    active_goldcoin integer not null default 0,
    contribution_goldcoin integer not null default 0,
    earned_goldcoin integer not null default 0,
    active_time text not null default '',
    created_at text not null,
    lastupd_time text not null,
    status integer not null default 1,
    friend_ip text not null default '');
create table if not exists friend_coin_events(
    id integer primary key,
    userid integer not null,
    friend_userid integer not null,
    goldcoin integer not null,
    event_id integer not null,
    event_name text not null,
    created_at text not null,
    day text not null,
    status integer not null default 1);
create index if not exists friend_coin_events_user on friend_coin_events(userid, id);
create table if not exists feedback(
    id integer primary key,
    userid integer not null,
    title text not null,
    context text not null,
    created_at text not null);
)sql";

// The order of the columns is what loadAccount reads by position, 0 to 18, so both must change
// together. The trailing blank lets a where clause follow directly.
const char* const kAccountColumns =
    "select userid, uuid, androidid, goldcoin, invitation_code, jl_levelid, cai_levelid, jl_is_allpass, "
    "cai_is_allpass, jl_levelid_max, cai_levelid_max, wx_openid, wx_unionid, wx_nickname, wx_avatarurl, "
    "app_version, mobile_type, ip, created_at from accounts ";

// Goes into cash application rows and friend records; GameApi.cpp holds the same number as text
// for its request check.
constexpr int32_t kAppNumber = 501;
// The highest level accepted from a device, inclusive.
constexpr int kMaxLevel = 1000000;

// Cuts without a range check, so it suits only values known to fit 32 bits.
int32_t toInt32(int64_t v) {
    return static_cast<int32_t>(v);
}

// Counts characters by skipping UTF-8 continuation bytes: "张三" has six bytes, four of them
// continuations, which gives 2.
int64_t utf8Length(const std::string& text) {
    int64_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xc0) != 0x80) ++n;
    return n;
}

}  // namespace

// The database and the clock are kept by reference and must outlive the store. The generator is
// seeded once and serves the invitation codes.
GameStore::GameStore(Database& db, const ServerClock& clock)
    : db_(db), clock_(clock), random_(std::random_device{}()) {}

bool GameStore::createSchema() {
    auto guard = db_.lock();
    return db_.exec(kSchema);
}

// Reads one account through a where clause with exactly one placeholder, which gets either the id
// or the text. On false, out is left as it was. The caller must hold the lock.
bool GameStore::loadAccount(const char* where, int64_t id, const std::string& text, Account& out) {
    std::string sql = std::string(kAccountColumns) + where;
    Statement q(db_, sql.c_str());
    // Empty text selects the id: registerDevice passes a userid with "" after its insert, and a
    // uuid with 0 before it. A caller searching by text therefore has to rule out empty text
    // first, as saveInvitation does.
    if (text.empty())
        q.bind(1, id);
    else
        q.bind(1, text);
    if (!q.next()) return false;
    out.userid = q.integer(0);
    out.uuid = q.text(1);
    out.androidid = q.text(2);
    out.goldcoin = q.integer(3);
    out.invitation_code = q.text(4);
    out.jl_levelid = toInt32(q.integer(5));
    out.cai_levelid = toInt32(q.integer(6));
    out.jl_is_allpass = toInt32(q.integer(7));
    out.cai_is_allpass = toInt32(q.integer(8));
    out.jl_levelid_max = toInt32(q.integer(9));
    out.cai_levelid_max = toInt32(q.integer(10));
    out.wx_openid = q.text(11);
    out.wx_unionid = q.text(12);
    out.wx_nickname = q.text(13);
    out.wx_avatarurl = q.text(14);
    out.app_version = q.text(15);
    out.mobile_type = q.text(16);
    out.ip = q.text(17);
    out.created_at = q.text(18);
    return true;
}

// Draws random codes until one is free. The caller must hold the lock until its insert, or another
// request could take the same code in between.
std::string GameStore::newInvitationCode() {
    // Six digits without a leading zero, which makes 900000 possible codes.
    std::uniform_int_distribution<int> digits(100000, 999999);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string code = std::to_string(digits(random_));
        // Cancelled accounts count as well, because the unique column covers them and the insert
        // would fail on their codes.
        Statement q(db_, "select 1 from accounts where invitation_code = ?");
        q.bind(1, code);
        if (!q.next()) return code;
    }
    // A million codes in use: fall back to longer ones.
    Statement q(db_, "select coalesce(max(userid), 10000) + 1000001 from accounts");
    // With a highest userid of 10500 this gives 1011501 minus 1000, that is 1010501. Seven digits
    // cannot meet a random six-digit code, and the number grows with each new account. An empty
    // table gives 1010001.
    q.next();
    return std::to_string(q.integer(0));
}

// Finds the active account of a device or creates one, then refreshes its device data and
// progress, all in one transaction. Both out and created may already be filled when a later step
// fails, so they count only if the result is true.
bool GameStore::registerDevice(const DeviceVisit& visit, Account& out, bool& created) {
    auto guard = db_.lock();
    Transaction tx(db_);
    created = false;
    // Cancelled accounts are passed over, so a device that cancelled gets a fresh account here.
    if (!loadAccount("where uuid = ? and status = 1", 0, visit.uuid, out)) {
        Statement next(db_, "select coalesce(max(userid), 10000) + 1 from accounts");
        // The highest id is taken over all rows, cancelled ones included, so an id still used in
        // old records is not given out again. The first account gets 10001. Lock and transaction
        // keep two visits from computing the same number.
        if (!next.next()) return false;
        int64_t userid = next.integer(0);
        std::string now = ServerClock::dateTime(clock_.now());
        Statement insert(
            db_,
            "insert into accounts(userid, uuid, androidid, invitation_code, created_at, lastupd_time, goldcoin) "
            "values(?, ?, ?, ?, ?, ?, ?)");
        insert.bind(1, userid).bind(2, visit.uuid).bind(3, visit.androidid).bind(4, newInvitationCode());
        // The starting coins go straight into the row and get no coin event, so they do not show
        // up in the coin list or in the day's earnings.
        insert.bind(5, now).bind(6, now).bind(7, startCoins_);
        if (!insert.run()) return false;
        created = true;
        // Reads the new row back so that out also carries the values the table sets by default,
        // such as level 1 in both modes.
        if (!loadAccount("where userid = ?", userid, "", out)) return false;
    }
    // The device may have got further than the server knows (an answer lost on
    // the way); progress only ever rises here.
    int32_t jl = visit.jl_levelid > out.jl_levelid && visit.jl_levelid <= kMaxLevel ? visit.jl_levelid
                                                                                    : out.jl_levelid;
    // With 12 stored, a report of 15 gives 15, a report of 3 keeps 12, and 1000001 keeps 12 too
    // because it lies above the cap. The line before does the same for the other mode.
    int32_t cai = visit.cai_levelid > out.cai_levelid && visit.cai_levelid <= kMaxLevel ? visit.cai_levelid
                                                                                        : out.cai_levelid;
    Statement update(db_,
                     "update accounts set jl_levelid = ?, cai_levelid = ?, androidid = ?, app_version = ?, "
                     "mobile_type = ?, ip = ?, lastupd_time = ? where userid = ?");
    // The device fields are overwritten at each visit, also with empty text when the request did
    // not send them.
    update.bind(1, jl).bind(2, cai).bind(3, visit.androidid).bind(4, visit.app_version);
    update.bind(5, visit.mobile_type).bind(6, visit.ip).bind(7, ServerClock::dateTime(clock_.now()));
    update.bind(8, out.userid);
    if (!update.run()) return false;
    // The caller answers from out without reading again, so the merged levels have to be copied
    // into it.
    out.jl_levelid = jl;
    out.cai_levelid = cai;
    out.androidid = visit.androidid;
    return tx.commit();
}

// Finds active accounts only; a cancelled uuid gives false.
bool GameStore::findAccount(const std::string& uuid, Account& out) {
    auto guard = db_.lock();
    return loadAccount("where uuid = ? and status = 1", 0, uuid, out);
}

// Writes the journal row and leaves the balance alone, so it has to be paired with a balance
// update in the same transaction. The event's own created_at is ignored.
bool GameStore::insertCoinEvent(int64_t userid, const CoinEvent& event) {
    // One reading of the clock serves both the time and the day column; two readings could fall on
    // either side of midnight.
    int64_t now = clock_.now();
    Statement insert(db_,
                     "insert into coin_events(userid, goldcoin, levelid, leveltype, event_id, event_name, "
                     "created_at, day) values(?, ?, ?, ?, ?, ?, ?, ?)");
    insert.bind(1, userid).bind(2, event.goldcoin).bind(3, event.levelid).bind(4, event.leveltype);
    insert.bind(5, event.event_id).bind(6, event.event_name).bind(7, ServerClock::dateTime(now));
    // The day is stored on its own so that earnedOn can compare it for equality.
    insert.bind(8, ServerClock::day(now));
    return insert.run();
}

// Adds coins to an active account but writes no journal row; the callers add that with
// insertCoinEvent. False also covers a cancelled account.
bool GameStore::credit(int64_t userid, int64_t amount) {
    Statement q(db_, "select goldcoin from accounts where userid = ? and status = 1");
    q.bind(1, userid);
    if (!q.next()) return false;
    int64_t balance = q.integer(0) + amount;
    // Refuses instead of clamping: a balance stays between 0 and INT_MAX. The sum is 64 bits wide,
    // so the test sees the true value.
    if (balance < 0 || balance > INT_MAX) return false;
    Statement update(db_, "update accounts set goldcoin = ? where userid = ?");
    update.bind(1, balance).bind(2, userid);
    return update.run();
}

// Passes a share of a friend's gain to the inviter. Until the friend has earned enough, gains are
// only added up; reaching the threshold pays a one-time bonus, and later gains pay a percentage.
// It returns nothing, so a refused payment does not stop the friend's own booking in addCoinEvent.
void GameStore::payInviter(int64_t friendUserid, int32_t goldcoin, const FriendRules& rules) {
    Statement q(db_,
                "select id, userid, active_status, earned_goldcoin from friends where friend_userid = ? and "
                "status = 1");
    q.bind(1, friendUserid);
    // The player has no inviter, which is no error.
    if (!q.next()) return;
    int64_t row = q.integer(0);
    int64_t inviter = q.integer(1);
    bool active = q.integer(2) == 1;
    // The total includes the present gain. addCoinEvent calls this for positive amounts only, so
    // it can only rise.
    int64_t earned = q.integer(3) + goldcoin;
    int64_t now = clock_.now();
    std::string nowText = ServerClock::dateTime(now);

    int64_t pay = 0;
    int32_t friendEvent = 0;
    const char* friendEventName = "";
    CoinEvent own;
    if (!active) {
        Statement update(db_, "update friends set earned_goldcoin = ?, lastupd_time = ? where id = ?");
        update.bind(1, earned).bind(2, nowText).bind(3, row);
        // Saved before the threshold test so that small gains add up. With a threshold of 100, a
        // gain of 60 is stored and ends here; a further 50 makes 110 and activates the friend.
        update.run();
        if (earned < rules.activeNeedGoldcoin) return;
        // A bonus of zero or less still activates the friend, but pays nothing. The gain that
        // crosses the threshold earns the bonus alone, without a percentage on top.
        pay = rules.activeGoldcoin > 0 ? rules.activeGoldcoin : 0;
        Statement activate(
            db_, "update friends set active_status = 1, active_time = ?, active_goldcoin = ? where id = ?");
        // With active_status at 1, the next gain takes the other branch, so the bonus is paid
        // once.
        activate.bind(1, nowText).bind(2, pay).bind(3, row);
        activate.run();
        friendEvent = kFriendEventActivated;
        friendEventName = "好友激活奖励";
        own.event_id = kEventFriendActivated;
        own.event_name = "邀请好友激活奖励";
    } else {
        // Widened to 64 bits before multiplying, then rounded down: at 10 percent, 55 coins pay 5
        // and 9 coins pay 0. The remainder is dropped, not carried over to the next gain.
        pay = static_cast<int64_t>(goldcoin) *
              (rules.contributionPercent > 0 ? rules.contributionPercent : 0) / 100;
        // A share that rounds to nothing leaves the friends row untouched as well.
        if (pay <= 0) return;
        Statement update(
            db_,
            "update friends set earned_goldcoin = ?, contribution_goldcoin = contribution_goldcoin + ?, "
            "lastupd_time = ? where id = ?");
        update.bind(1, earned).bind(2, pay).bind(3, nowText).bind(4, row);
        update.run();
        friendEvent = kFriendEventContribution;
        friendEventName = "好友贡献收益";
        own.event_id = kEventFriendContribution;
        own.event_name = "好友贡献奖励";
    }
    // credit refuses when the inviter has cancelled or would exceed the upper limit; then neither
    // journal gets a row for a payment that did not happen.
    if (pay <= 0 || !credit(inviter, pay)) return;
    own.goldcoin = toInt32(pay);
    // The payment is recorded twice: here in the inviter's own coin list, and below in
    // friend_coin_events, which names the friend and feeds friendIncome. The two use different
    // event ids.
    insertCoinEvent(inviter, own);
    Statement insert(db_,
                     "insert into friend_coin_events(userid, friend_userid, goldcoin, event_id, event_name, "
                     "created_at, day) values(?, ?, ?, ?, ?, ?, ?)");
    insert.bind(1, inviter).bind(2, friendUserid).bind(3, pay).bind(4, friendEvent);
    insert.bind(5, std::string(friendEventName)).bind(6, nowText).bind(7, ServerClock::day(now));
    insert.run();
}

// Changes the balance, writes the journal and pays the inviter in one transaction. balance is set
// only on success.
Outcome GameStore::addCoinEvent(int64_t userid, const CoinEvent& event, const FriendRules& rules,
                                int64_t& balance) {
    auto guard = db_.lock();
    Transaction tx(db_);
    Statement q(db_, "select goldcoin from accounts where userid = ? and status = 1");
    q.bind(1, userid);
    if (!q.next()) return Outcome::refused("用户不存在");
    // Added in 64 bits, so neither limit below can be missed through overflow. A balance of 30
    // with an event of -50 gives -20 and is refused; spending exactly 30 is allowed.
    int64_t after = q.integer(0) + event.goldcoin;
    if (after < 0) return Outcome::refused("金币不足");
    if (after > INT_MAX) return Outcome::refused("金币数量超出上限");
    Statement update(db_, "update accounts set goldcoin = ? where userid = ?");
    update.bind(1, after).bind(2, userid);
    // The journal row is tried only after the balance update worked, and a failure of either
    // returns before the commit.
    if (!update.run() || !insertCoinEvent(userid, event)) return Outcome::refused("服务器繁忙，请稍后再试");
    // Spending pays no share. The inviter's reward goes through credit and not through this
    // method, so it does not travel on to the inviter's own inviter.
    if (event.goldcoin > 0) payInviter(userid, event.goldcoin, rules);
    if (!tx.commit()) return Outcome::refused("服务器繁忙，请稍后再试");
    // Set after the commit, so the caller does not see a balance that was not stored.
    balance = after;
    return Outcome::success();
}

// Records a sign-in and nothing else: no coins move here. The date is the client's, not the
// server's clock.
Outcome GameStore::saveSignin(int64_t userid, int32_t day, const std::string& date) {
    if (day < 1 || day > 7) return Outcome::refused("签到天数错误");
    // Checks the form alone, eight ASCII digits, since the text later serves as the key for
    // finding repeats.
    if (date.size() != 8 || date.find_first_not_of("0123456789") != std::string::npos)
        return Outcome::refused("签到日期错误");
    auto guard = db_.lock();
    // The table has no unique key on player and date, so it is the lock, held from this test to
    // the insert, that prevents a double sign-in.
    Statement seen(db_, "select 1 from signins where userid = ? and last_signin_timer = ?");
    seen.bind(1, userid).bind(2, date);
    if (seen.next()) return Outcome::refused("您已经签到过!");
    Statement insert(
        db_, "insert into signins(userid, signin_value, last_signin_timer, created_at) values(?, ?, ?, ?)");
    insert.bind(1, userid).bind(2, day).bind(3, date).bind(4, ServerClock::dateTime(clock_.now()));
    return insert.run() ? Outcome::success() : Outcome::refused("服务器繁忙，请稍后再试");
}

Outcome GameStore::saveCategoryLevel(int64_t userid, const std::string& category, int32_t categoryId,
                                     int32_t level) {
    // Levels run from 1 to the cap. An empty category would become a row key of its own, so it is
    // refused.
    if (category.empty() || level < 1 || level > kMaxLevel) return Outcome::refused("参数错误");
    auto guard = db_.lock();
    // The quiz reports its current level; after a replay it starts again at 1,
    // so the last report wins rather than the highest.
    Statement upsert(
        db_,
        "insert into category_levels(userid, level_category, level_categoryid, levelid, lastupd_time) "
        "values(?, ?, ?, ?, ?) on conflict(userid, level_category) do update set "
        "level_categoryid = excluded.level_categoryid, levelid = excluded.levelid, "
        "lastupd_time = excluded.lastupd_time");
    // The conflict branch leaves is_allpass and allpass_levelid alone, so a category once
    // completed stays marked during the replay.
    upsert.bind(1, userid).bind(2, category).bind(3, categoryId).bind(4, level);
    upsert.bind(5, ServerClock::dateTime(clock_.now()));
    return upsert.run() ? Outcome::success() : Outcome::refused("服务器繁忙，请稍后再试");
}

// Marks a category as completed and notes its last level, while the current level goes back to 1
// for the replay.
Outcome GameStore::saveCategoryAllPass(int64_t userid, const std::string& category, int32_t lastLevel) {
    if (category.empty() || lastLevel < 1 || lastLevel > kMaxLevel) return Outcome::refused("参数错误");
    auto guard = db_.lock();
    Statement upsert(
        db_,
        "insert into category_levels(userid, level_category, levelid, is_allpass, allpass_levelid, "
        "lastupd_time) values(?, ?, 1, 1, ?, ?) on conflict(userid, level_category) do update set "
        "levelid = 1, is_allpass = 1, allpass_levelid = excluded.allpass_levelid, "
        "lastupd_time = excluded.lastupd_time");
    // The category id is not part of this statement: an existing row keeps its id, a new one gets
    // the default 0 until saveCategoryLevel supplies it.
    upsert.bind(1, userid).bind(2, category).bind(3, lastLevel).bind(4, ServerClock::dateTime(clock_.now()));
    return upsert.run() ? Outcome::success() : Outcome::refused("服务器繁忙，请稍后再试");
}

// Mode 1 writes the jl columns and mode 2 the cai columns. The value sent becomes the mode's
// highest level.
Outcome GameStore::saveAllPass(int64_t userid, int32_t mode, int32_t lastLevel) {
    if ((mode != 1 && mode != 2) || lastLevel < 1 || lastLevel > kMaxLevel)
        return Outcome::refused("参数错误");
    auto guard = db_.lock();
    // The game replays from level 1 after this, and the account answer only
    // ever raises its level: so the server's level starts again at 1 too.
    Statement update(
        db_, mode == 1 ? "update accounts set jl_is_allpass = 1, jl_levelid_max = ?, jl_levelid = 1 "
                         "where userid = ? and status = 1"
                       : "update accounts set cai_is_allpass = 1, cai_levelid_max = ?, cai_levelid = 1 "
                         "where userid = ? and status = 1");
    // Both variants of the statement have the same two placeholders in the same order, so one bind
    // line serves either.
    update.bind(1, lastLevel).bind(2, userid);
    return update.run() ? Outcome::success() : Outcome::refused("服务器繁忙，请稍后再试");
}

// Takes the tier's coins and files the application in one transaction, so neither can be stored
// without the other. The account supplies identity only; the balance is read again here.
Outcome GameStore::applyCash(const Account& account, const CashTier& tier) {
    auto guard = db_.lock();
    Transaction tx(db_);
    Statement q(db_, "select goldcoin from accounts where userid = ? and status = 1");
    q.bind(1, account.userid);
    if (!q.next()) return Outcome::refused("用户不存在");
    int64_t balance = q.integer(0);
    // A new-player offer is used up per price, not per tier id, and an application of any status
    // counts. After one at price 5, another new-player tier at 5 is refused while one at 10 is
    // still open. usedNewPlayerPrices reports the same rows to the client.
    if (tier.is_new == 1) {
        Statement used(db_, "select 1 from cash_applications where userid = ? and is_new = 1 and price = ?");
        used.bind(1, account.userid).bind(2, tier.price);
        if (used.next()) return Outcome::refused("新人专享只可享受一次！");
    }
    // Having exactly the required amount is enough.
    if (balance < tier.goldcoin) return Outcome::refused("金币没有到达可以提现的金额！");
    Statement update(db_, "update accounts set goldcoin = ? where userid = ?");
    update.bind(1, balance - tier.goldcoin).bind(2, account.userid);
    Statement insert(
        db_,
        "insert into cash_applications(userid, uuid, wx_openid, wx_nickname, app, cash_config_id, "
        "price, price_name, price_descr, goldcoin, is_new, created_at, status, status_name) "
        "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, '审核中')");
    // Name, description and coins of the tier are copied into the row, so the record stays as it
    // was when tiers change. The first status is 0 with the text for "under review"; the audit
    // time stays empty by default.
    insert.bind(1, account.userid)
        .bind(2, account.uuid)
        .bind(3, account.wx_openid)
        .bind(4, account.wx_nickname);
    insert.bind(5, kAppNumber).bind(6, tier.id).bind(7, tier.price).bind(8, tier.price_name);
    insert.bind(9, tier.price_descr).bind(10, tier.goldcoin).bind(11, tier.is_new);
    insert.bind(12, ServerClock::dateTime(clock_.now()));
    // The withdrawal enters the coin journal as a negative amount. It shows in the player's coin
    // list, but earnedOn leaves it out because it sums gains only.
    CoinEvent spent;
    spent.goldcoin = -tier.goldcoin;
    spent.event_id = kEventCashOut;
    spent.event_name = "提现" + tier.price_name;
    // The order counts: each step runs only if the one before succeeded, and the commit comes
    // last.
    if (!update.run() || !insert.run() || !insertCoinEvent(account.userid, spent) || !tx.commit())
        return Outcome::refused("服务器繁忙，请稍后再试");
    return Outcome::success();
}

// Links the invitee to the owner of the code and rewards the invitee. The inviter gets nothing
// yet; that starts in payInviter once the friend earns coins.
Outcome GameStore::saveInvitation(const Account& invitee, const std::string& code) {
    auto guard = db_.lock();
    Transaction tx(db_);
    Account inviter;
    // The test for an empty code must come first, because loadAccount takes empty text as a search
    // by id. Codes of cancelled accounts count as unknown.
    if (code.empty() || !loadAccount("where invitation_code = ? and status = 1", 0, code, inviter))
        return Outcome::refused("邀请码不存在");
    if (inviter.userid == invitee.userid) return Outcome::refused("不能填写自己的邀请码");
    // A row of any status blocks a second code, in line with the unique friend_userid, but with a
    // clear message instead of a failed insert.
    Statement already(db_, "select 1 from friends where friend_userid = ?");
    already.bind(1, invitee.userid);
    if (already.next()) return Outcome::refused("您已经填写过邀请码");
    // Refuses the direct way back: if 10001 has invited 10002, then 10001 cannot enter the code of
    // 10002.
    Statement reverse(db_, "select 1 from friends where userid = ? and friend_userid = ?");
    reverse.bind(1, invitee.userid).bind(2, inviter.userid);
    if (reverse.next()) return Outcome::refused("不能填写好友的邀请码");
    std::string now = ServerClock::dateTime(clock_.now());
    Statement insert(db_,
                     "insert into friends(userid, friend_userid, created_at, lastupd_time, friend_ip) "
                     "values(?, ?, ?, ?, ?)");
    // The address is the invitee's stored one at this moment. The columns not named start at their
    // defaults: not activated, nothing earned.
    insert.bind(1, inviter.userid).bind(2, invitee.userid).bind(3, now).bind(4, now).bind(5, invitee.ip);
    if (!insert.run()) return Outcome::refused("服务器繁忙，请稍后再试");
    // Returning here leaves the friends row uncommitted, so the player can enter the code again
    // later.
    if (!credit(invitee.userid, kInvitationReward)) return Outcome::refused("金币数量超出上限");
    CoinEvent reward;
    // Booked through credit and the journal instead of addCoinEvent, so this reward does not count
    // towards the friend's activation.
    reward.goldcoin = kInvitationReward;
    reward.event_id = kEventInvitationCode;
    reward.event_name = "填写邀请码奖励";
    if (!insertCoinEvent(invitee.userid, reward) || !tx.commit())
        return Outcome::refused("服务器繁忙，请稍后再试");
    return Outcome::success();
}

Outcome GameStore::saveFeedback(int64_t userid, const std::string& title, const std::string& context) {
    // The text is measured in characters, so ten Chinese characters pass although they take 30
    // bytes. The title's limit of 400 below counts bytes.
    int64_t length = utf8Length(context);
    if (length < 10) return Outcome::refused("反馈内容不少于10个字！");
    if (length > 2000 || title.size() > 400) return Outcome::refused("反馈内容过长");
    auto guard = db_.lock();
    Statement insert(db_, "insert into feedback(userid, title, context, created_at) values(?, ?, ?, ?)");
    insert.bind(1, userid).bind(2, title).bind(3, context).bind(4, ServerClock::dateTime(clock_.now()));
    return insert.run() ? Outcome::success() : Outcome::refused("服务器繁忙，请稍后再试");
}

// Oldest first and without a limit, unlike the coin and cash lists.
std::vector<Feedback> GameStore::feedbackOf(int64_t userid) {
    auto guard = db_.lock();
    Statement q(db_, "select title, context, created_at from feedback where userid = ? order by id");
    q.bind(1, userid);
    std::vector<Feedback> out;
    while (q.next()) out.push_back({q.text(0), q.text(1), q.text(2)});
    return out;
}

Outcome GameStore::cancelAccount(int64_t userid) {
    auto guard = db_.lock();
    // The row stays for the records; the device's next visit opens a new account.
    Statement update(db_, "update accounts set status = 0, lastupd_time = ? where userid = ? and status = 1");
    update.bind(1, ServerClock::dateTime(clock_.now())).bind(2, userid);
    // The status condition in the statement makes a second cancellation match no row; the count of
    // changes below tells that case apart.
    if (!update.run()) return Outcome::refused("服务器繁忙，请稍后再试");
    // Read while the lock is still held, because another write on the same connection would
    // replace the count.
    return db_.changes() > 0 ? Outcome::success() : Outcome::refused("用户不存在");
}

// Stores the profile on the account, replacing an earlier binding of the same player.
Outcome GameStore::bindWeChat(int64_t userid, const WeChatProfile& profile) {
    auto guard = db_.lock();
    // One WeChat identity belongs to at most one active account; a cancelled account does not
    // block it. No unique index backs this, so test and update must stay under the same lock.
    Statement other(db_, "select 1 from accounts where wx_openid = ? and status = 1 and userid <> ?");
    other.bind(1, profile.openid).bind(2, userid);
    if (other.next()) return Outcome::refused("该微信已绑定其他账号");
    Statement update(db_,
                     "update accounts set wx_openid = ?, wx_unionid = ?, wx_nickname = ?, wx_avatarurl = ?, "
                     "wx_gender = ?, wx_country = ?, wx_province = ?, wx_city = ?, lastupd_time = ? "
                     "where userid = ? and status = 1");
    update.bind(1, profile.openid)
        .bind(2, profile.unionid)
        .bind(3, profile.nickname)
        .bind(4, profile.headimgurl);
    update.bind(5, profile.sex).bind(6, profile.country).bind(7, profile.province).bind(8, profile.city);
    update.bind(9, ServerClock::dateTime(clock_.now())).bind(10, userid);
    return update.run() ? Outcome::success() : Outcome::refused("服务器繁忙，请稍后再试");
}

// Newest first by id, which the index on userid and id supports. The select list and the positions
// 0 to 5 below must stay in step.
std::vector<CoinEvent> GameStore::coinEvents(int64_t userid, int limit) {
    auto guard = db_.lock();
    Statement q(db_,
                "select goldcoin, levelid, leveltype, event_id, event_name, created_at from coin_events "
                "where userid = ? order by id desc limit ?");
    q.bind(1, userid).bind(2, limit);
    std::vector<CoinEvent> out;
    while (q.next()) {
        CoinEvent e;
        e.goldcoin = toInt32(q.integer(0));
        e.levelid = toInt32(q.integer(1));
        e.leveltype = toInt32(q.integer(2));
        e.event_id = toInt32(q.integer(3));
        e.event_name = q.text(4);
        e.created_at = q.text(5);
        out.push_back(e);
    }
    return out;
}

// Sums gains only, so spending does not lower the day's figure. day must have the form that
// ServerClock::day produces, as it is compared as text. Without rows, coalesce turns the null sum
// into 0.
int64_t GameStore::earnedOn(int64_t userid, const std::string& day) {
    auto guard = db_.lock();
    Statement q(
        db_,
        "select coalesce(sum(goldcoin), 0) from coin_events where userid = ? and day = ? and goldcoin > 0");
    q.bind(1, userid).bind(2, day);
    return q.next() ? q.integer(0) : 0;
}

namespace {

// Shared by both cash queries; the column order is what readCash expects by position. The trailing
// blank lets the caller append its condition.
const char* const kCashColumns =
    "select userid, uuid, wx_openid, wx_nickname, app, cash_config_id, price, price_name, price_descr, "
    "goldcoin, "
    "is_new, created_at, status, status_name, audit_time from cash_applications ";

// The statement must stand on a row, so call this only after next has returned true.
CashApplication readCash(const Statement& q) {
    CashApplication c;
    c.userid = q.integer(0);
    c.uuid = q.text(1);
    c.wx_openid = q.text(2);
    c.wx_nickname = q.text(3);
    c.app = toInt32(q.integer(4));
    c.cash_config_id = toInt32(q.integer(5));
    c.price = toInt32(q.integer(6));
    c.price_name = q.text(7);
    c.price_descr = q.text(8);
    c.goldcoin = toInt32(q.integer(9));
    c.is_new = toInt32(q.integer(10));
    c.created_at = q.text(11);
    c.status = toInt32(q.integer(12));
    c.status_name = q.text(13);
    c.audit_time = q.text(14);
    return c;
}

}  // namespace

std::vector<CashApplication> GameStore::cashApplications(int64_t userid, int limit) {
    auto guard = db_.lock();
    Statement q(db_, (std::string(kCashColumns) + "where userid = ? order by id desc limit ?").c_str());
    q.bind(1, userid).bind(2, limit);
    std::vector<CashApplication> out;
    while (q.next()) out.push_back(readCash(q));
    return out;
}

// Covers all players, cancelled ones included, as there is no condition on the account.
std::vector<CashApplication> GameStore::recentCashApplications(int limit) {
    auto guard = db_.lock();
    Statement q(db_, (std::string(kCashColumns) + "order by id desc limit ?").c_str());
    q.bind(1, limit);
    std::vector<CashApplication> out;
    while (q.next()) out.push_back(readCash(q));
    return out;
}

std::vector<int32_t> GameStore::usedNewPlayerPrices(int64_t userid) {
    auto guard = db_.lock();
    // Lists each price once however many applications there are, by the same test that applyCash
    // uses to refuse a repeat.
    Statement q(
        db_, "select distinct price from cash_applications where userid = ? and is_new = 1 order by price");
    q.bind(1, userid);
    std::vector<int32_t> out;
    while (q.next()) out.push_back(toInt32(q.integer(0)));
    return out;
}

// Returns pairs of category and current level, sorted by category so that the order is stable
// between calls.
std::vector<std::pair<std::string, int32_t>> GameStore::categoryLevels(int64_t userid) {
    auto guard = db_.lock();
    Statement q(db_,
                "select level_category, levelid from category_levels where userid = ? and levelid >= 1 "
                "order by level_category");
    q.bind(1, userid);
    std::vector<std::pair<std::string, int32_t>> out;
    while (q.next()) out.emplace_back(q.text(0), toInt32(q.integer(1)));
    return out;
}

FriendIncomeTotals GameStore::friendIncome(int64_t userid) {
    auto guard = db_.lock();
    FriendIncomeTotals t;
    std::string today = ServerClock::day(clock_.now());
    // The numbered placeholders let one bound value serve several places: the day and both event
    // ids appear twice. A case without else yields null, which sum skips, and coalesce makes 0 of
    // a sum without rows. An activation paid today counts in both the day's and the overall
    // figure.
    Statement q(db_,
                "select coalesce(sum(case when event_id = ?1 and day = ?3 then goldcoin end), 0), "
                "coalesce(sum(case when event_id = ?2 and day = ?3 then goldcoin end), 0), "
                "coalesce(sum(case when event_id = ?1 then goldcoin end), 0), "
                "coalesce(sum(case when event_id = ?2 then goldcoin end), 0) "
                "from friend_coin_events where userid = ?4 and status = 1");
    q.bind(1, kFriendEventActivated).bind(2, kFriendEventContribution).bind(3, today).bind(4, userid);
    if (q.next()) {
        t.totayActiveGoldCoin = q.integer(0);
        t.totayContributionGoldCoin = q.integer(1);
        t.totalActiveGoldCoin = q.integer(2);
        t.totalContributionGoldCoin = q.integer(3);
    }
    // Counts the friends directly, since one who has brought no coins yet has no row in
    // friend_coin_events.
    Statement count(db_, "select count(*) from friends where userid = ? and status = 1");
    count.bind(1, userid);
    if (count.next()) t.friendCount = count.integer(0);
    return t;
}

// Joins accounts twice, u for the inviter and a for the friend. Nickname, avatar and versions are
// therefore current values, while friend_ip dates from the moment the code was entered. The
// account status is not tested, so friends who cancelled still appear.
std::vector<FriendRecord> GameStore::friends(int64_t userid, bool notActiveOnly) {
    auto guard = db_.lock();
    std::string sql =
        "select f.userid, u.app_version, u.invitation_code, f.friend_userid, a.app_version, "
        "a.invitation_code, "
        "f.friend_ip, a.wx_avatarurl, a.wx_nickname, a.mobile_type, f.active_status, f.active_goldcoin, "
        "f.contribution_goldcoin, f.active_time, f.created_at, f.lastupd_time, f.status "
        "from friends f join accounts u on u.userid = f.userid join accounts a on a.userid = f.friend_userid "
        "where f.userid = ? and f.status = 1";
    // Only fixed text is appended, and it has to come before the order clause; the user id stays a
    // bound value.
    if (notActiveOnly) sql += " and f.active_status <> 1";
    sql += " order by f.id desc";
    Statement q(db_, sql.c_str());
    q.bind(1, userid);
    std::vector<FriendRecord> out;
    while (q.next()) {
        FriendRecord r;
        r.userid = q.integer(0);
        // The tables of friends hold no app number, so both sides get the constant.
        r.user_app = kAppNumber;
        r.user_app_version = q.text(1);
        r.user_invitation_code = q.text(2);
        r.friend_userid = q.integer(3);
        r.friend_app = kAppNumber;
        r.friend_app_version = q.text(4);
        r.friend_invitation_code = q.text(5);
        r.friend_ip = q.text(6);
        r.friend_wx_avatarurl = q.text(7);
        r.friend_wx_nickname = q.text(8);
        r.friend_mobile_type = q.text(9);
        r.active_status = toInt32(q.integer(10));
        r.active_goldcoin = toInt32(q.integer(11));
        r.contribution_goldcoin = toInt32(q.integer(12));
        r.active_time = q.text(13);
        r.created_at = q.text(14);
        r.lastupd_time = q.text(15);
        r.status = toInt32(q.integer(16));
        out.push_back(r);
    }
    return out;
}

// Newest first, with the friend's current nickname and avatar from accounts. Rows of any status
// are listed, while friendIncome sums only those with status 1.
std::vector<FriendCoinEvent> GameStore::friendCoinEvents(int64_t userid, int limit) {
    auto guard = db_.lock();
    Statement q(
        db_,
        "select e.userid, e.friend_userid, a.wx_avatarurl, a.wx_nickname, e.goldcoin, e.event_id, "
        "e.event_name, e.created_at, e.status from friend_coin_events e "
        "join accounts a on a.userid = e.friend_userid where e.userid = ? order by e.id desc limit ?");
    q.bind(1, userid).bind(2, limit);
    std::vector<FriendCoinEvent> out;
    while (q.next()) {
        FriendCoinEvent e;
        // Positions follow the select list above. The app numbers are constants and take no
        // position, which is why friend_userid is column 1.
        e.userid = q.integer(0);
        e.user_app = kAppNumber;
        e.friend_userid = q.integer(1);
        e.friend_app = kAppNumber;
        e.friend_wx_avatarurl = q.text(2);
        e.friend_wx_nickname = q.text(3);
        e.goldcoin = toInt32(q.integer(4));
        e.event_id = toInt32(q.integer(5));
        e.event_name = q.text(6);
        e.created_at = q.text(7);
        e.status = toInt32(q.integer(8));
        out.push_back(e);
    }
    return out;
}

}  // namespace devserver
