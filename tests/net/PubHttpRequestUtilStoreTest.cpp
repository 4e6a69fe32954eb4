// What the account and base-data answers leave in the player state and the
// configuration tables.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "core/AppConfigParamUtil.h"
#include "data/DataConstants.h"
#include "data/PubDBDataAccess.h"
#include "data/PubDBUtil.h"
#include "engine/platform/UserDefault.h"
#include "net/NetTestEnv.h"
#include "support/FixtureDb.h"

using namespace nettest;
using P = PubUserDefaultUtil;

namespace {

// How many of this process's open files are the given file.
size_t handlesOpenOn(const std::string& path) {
    std::error_code error;
    const std::filesystem::path file = std::filesystem::canonical(path, error);
    size_t n = 0;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        std::error_code unreadable;
        const std::filesystem::path target = std::filesystem::read_symlink(fd.path(), unreadable);
        n += !unreadable && target == file;
    }
    return n;
}

// Every statement that any SQLite connection of this process runs while it
// lives: each new connection gets a trace that records the statement's text.
class StatementTrace {
public:
    // The target is set before the hook is registered, so a connection opened right afterwards
    // already has somewhere to record. SQLite runs an automatic extension when a connection opens;
    // connections that were open earlier are not traced.
    StatementTrace() {
        current() = this;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&StatementTrace::attach));
    }
    // Cancelling stops new connections from being traced, but those already hooked keep their
    // callback. Clearing the pointer turns that callback into a no-op instead of a write to a
    // destroyed object.
    ~StatementTrace() {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&StatementTrace::attach));
        current() = nullptr;
    }
    // Hands over the statements gathered so far and leaves the list empty, so a further call
    // returns just what ran in between.
    std::vector<std::string> take() { return std::exchange(statements_, {}); }

private:
    // The SQLite callbacks are static functions and reach the live object through this one
    // pointer. That allows for one trace at a time: a second would take over the pointer from the
    // first.
    static StatementTrace*& current() {
        static StatementTrace* trace = nullptr;
        return trace;
    }
    // SQLite calls this with the new connection although it is registered under a plain function
    // type, which is why the casts above are needed. Any result other than SQLITE_OK would make
    // opening the connection fail.
    static int attach(sqlite3* db, const char**, const void*) {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &StatementTrace::record, nullptr);
        return SQLITE_OK;
    }
    // For a statement event the last argument is the SQL text, with parameters left unexpanded. It
    // is copied into a string because the pointer belongs to SQLite.
    static int record(unsigned, void*, void*, void* sql) {
        if (current()) current()->statements_.emplace_back(static_cast<const char*>(sql));
        return 0;
    }
    std::vector<std::string> statements_;
};

class AccountAnswerTest : public NetTest {
protected:
    // The argument is pasted in as raw JSON, so a test can pass wrong types and repeated keys that
    // a JSON builder would not let through.
    void account(const std::string& userinfo) {
        net()->userInfoDataParse(R"({"userinfo":)" + userinfo + "}");
    }
};

TEST_F(AccountAnswerTest, StoresEveryKeyOfTheAnswer) {
    net()->userInfoDataParse(
        R"({"code":"success","userinfo":{"goldcoin":1234,"systime":1767268810,"userid":57,
        "isnew":0,"jllevleid":8,"cailevleid":4,"jl_is_allpass":1,"cai_is_allpass":1,"jl_levelid_max":300,
        "cai_levelid_max":200,"invitation_code":"A1B2","wxopenid":"OP","wxunionid":"UN",
        "wxavatarurl":"http://a/h.png","wxnickname":"小明"}})");
    EXPECT_EQ(P::getUserGoldCoin(), 1234);
    // The device clock stands at .750 past a whole second: the fraction is dropped.
    EXPECT_EQ(P::getSysOffTime(), 10);
    EXPECT_EQ(P::getUserID(), 57);
    EXPECT_EQ(P::getUserJLLevelID(), 8);
    EXPECT_EQ(P::getUserCaiLevelID(), 4);
    EXPECT_EQ(P::getUserJLIsAllpass(), 1);
    EXPECT_EQ(P::getUserCaiIsAllpass(), 1);
    // Nothing in the game reads the two maxima back: look in the store itself.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("userJLLevelIDMax"), 300);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("userCaiLevelIDMax"), 200);
    EXPECT_EQ(P::getUserInvitationCode(), "A1B2");
    EXPECT_EQ(P::getUserWxOpenid(), "OP");
    EXPECT_EQ(P::getUserWxUnionid(), "UN");
    EXPECT_EQ(P::getUserWxAvatarurl(), "http://a/h.png");
    EXPECT_EQ(P::getUserWxNickName(), "小明");
    // isnew is 0 here, so no registration event may be sent.
    EXPECT_TRUE(analytics.events().empty());
}

TEST_F(AccountAnswerTest, BalanceIsOverwrittenAndLevelsOnlyRaised) {
    struct Case {
        std::string userinfo;
        int coins, jl, cai;
    };
    P::setUserGoldCoin(500);
    P::setUserJLLevelID(7);
    P::setUserCaiLevelID(7);
    // State carries over from case to case, so each row expects what the earlier ones left. Only
    // whole numbers that fit 32 bits are taken: text, null, true, 2.5, 1e3, 9.0 and 4294967296
    // leave the stored value. Zero and negative balances are accepted, and of a repeated key the
    // first counts, hence -5. A level of 6 against a stored 7 is ignored, while 8 raises it.
    const Case cases[] = {
        {R"({"goldcoin":300,"jllevleid":7,"cailevleid":6})", 300, 7, 7},
        {R"({"goldcoin":0,"jllevleid":8})", 0, 8, 7},
        {R"({"goldcoin":"900","jllevleid":"20","cailevleid":9.0})", 0, 8, 7},
        {R"({"goldcoin":null,"cailevleid":12})", 0, 8, 12},
        {R"({"goldcoin":2.5})", 0, 8, 12},
        {R"({"goldcoin":1e3})", 0, 8, 12},
        {R"({"goldcoin":true})", 0, 8, 12},
        {R"({"goldcoin":4294967296})", 0, 8, 12},
        {R"({"goldcoin":-5,"goldcoin":9})", -5, 8, 12},
        {R"({})", -5, 8, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.userinfo);
        account(c.userinfo);
        EXPECT_EQ(P::getUserGoldCoin(), c.coins);
        EXPECT_EQ(P::getUserJLLevelID(), c.jl);
        EXPECT_EQ(P::getUserCaiLevelID(), c.cai);
    }
}

TEST_F(AccountAnswerTest, LateAnswerKeepsTheCoinsCreditedAndSpentWhileItWasOut) {
    struct Case {
        const char* name;
        std::vector<int> changesBefore;  // made before the request goes out: the backend has them
        std::vector<int> changesWhileOut;
        int answered;
        int stored;
    };
    const Case cases[] = {
        {"level passed while out", {}, {90}, 3180, 3270},
        {"hint bought while out", {}, {-300}, 3180, 2880},
        {"credit and spend while out", {}, {90, -300, 60}, 1000, 850},
        {"changes before the request are in the answer", {500}, {}, 3180, 3180},
        {"nothing changed", {}, {}, 42, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        P::setUserGoldCoin(0);
        for (int n : c.changesBefore) P::addUserGoldCoin(n);
        const size_t sent = http->arrived();
        net()->requestData("saveUserInfo");
        ASSERT_TRUE(http->waitForRequests(sent + 1));
        for (int n : c.changesWhileOut) P::addUserGoldCoin(n);
        answer("saveUserInfo", R"({"userinfo":{"goldcoin":)" + std::to_string(c.answered) + "}}");
        EXPECT_EQ(P::getUserGoldCoin(), c.stored);
    }
    // Two answers in a row each count only what came after their own request.
    P::setUserGoldCoin(0);
    const size_t sent = http->arrived();
    net()->requestData("saveUserLevel");
    P::addUserGoldCoin(90);
    net()->requestData("saveUserLevel");
    P::addUserGoldCoin(60);
    ASSERT_TRUE(http->waitForRequests(sent + 1));
    answer("saveUserLevel", R"({"userinfo":{"goldcoin":1000}})");
    EXPECT_EQ(P::getUserGoldCoin(), 1150);
    ASSERT_TRUE(http->waitForRequests(sent + 2));
    answer("saveUserLevel", R"({"userinfo":{"goldcoin":1090}})");
    EXPECT_EQ(P::getUserGoldCoin(), 1150);
}

TEST_F(AccountAnswerTest, AnswerWithoutAUserinfoObjectChangesNothing) {
    P::setUserGoldCoin(500);
    P::setUserWxNickName("旧");
    // The object must sit under "userinfo" in a top-level object. An array, a string that merely
    // contains JSON, or an outer array around the right shape is treated as no account data.
    for (const char* body : {"", "not json", R"({"goldcoin":1})", R"({"userinfo":[{"goldcoin":1}]})",
                             R"({"userinfo":"{\"goldcoin\":1}"})", R"([{"userinfo":{"goldcoin":1}}])"}) {
        SCOPED_TRACE(body);
        net()->userInfoDataParse(body);
        EXPECT_EQ(P::getUserGoldCoin(), 500);
        EXPECT_EQ(P::getUserWxNickName(), "旧");
    }
}

TEST_F(AccountAnswerTest, EmptyTextsClearTheStoredIdentity) {
    P::setUserWxOpenid("OP");
    P::setUserWxNickName("小明");
    P::setUserInvitationCode("X");
    // An empty text is a real value and clears what is stored, whereas a missing key, here the
    // invitation code, keeps it.
    account(R"({"wxopenid":"","wxnickname":"","wxunionid":5})");
    EXPECT_EQ(P::getUserWxOpenid(), "");
    EXPECT_EQ(P::getUserWxNickName(), "");
    EXPECT_EQ(P::getUserInvitationCode(), "X");
}

TEST_F(AccountAnswerTest, NewAccountIsRegisteredWithTheIdJustStored) {
    // Only the number 1 counts as a new account, so 2 and the text "1" send nothing. The first
    // answer has no userid and reports the default 0. The second reports 57, which shows that the
    // id is stored before the event is built from it.
    account(R"({"isnew":1})");
    account(R"({"isnew":1,"userid":57})");
    account(R"({"isnew":2,"userid":58})");
    account(R"({"isnew":"1"})");
    auto events = analytics.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "__register");
    EXPECT_EQ(events[0].attributes, (engine::Analytics::Attributes{{"userid", "userid-0"}}));
    EXPECT_EQ(events[1].attributes, (engine::Analytics::Attributes{{"userid", "userid-57"}}));
}

TEST_F(AccountAnswerTest, ClockOffsetIsComputedInSixtyFourBits) {
    // After 2038 the server's clock no longer fits 32 bits; the offset still does.
    engine::Clock::setFixedMillis(4102444790250);
    account(R"({"systime":4102444800})");
    EXPECT_EQ(P::getSysOffTime(), 10);
    net()->saveGoldCoin({});
    ASSERT_TRUE(http->waitForRequests(1));
    const std::string body = http->request(0).body;
    // ts is the device time plus the stored offset, 4102444790 + 10. It must be widened before
    // adding, or the sum would not fit.
    EXPECT_NE(body.find("&ts=4102444800&"), std::string::npos) << body;
    EXPECT_NE(body.find("&mts=4102444790&ots=10"), std::string::npos) << body;

    // An offset too large to store leaves the stored one.
    account(R"({"systime":-9000000000})");
    EXPECT_EQ(P::getSysOffTime(), 10);
    EXPECT_TRUE(logged(engine::LogLevel::Warn, "offset not stored"));
    account(R"({"systime":4102444700})");
    EXPECT_EQ(P::getSysOffTime(), -90);
    account(R"({"systime":"4102444800"})");
    EXPECT_EQ(P::getSysOffTime(), -90);
}

TEST_F(AccountAnswerTest, HubHearsOfTheAccountOnlyAfterItIsStored) {
    // Reads the balance at the moment of the call. If the notice came before the parsing, the
    // first entry would show the old balance instead of 321.
    struct Hub : RecordingListener {
        void dataRequestCompleted(std::string tag) override {
            calls.push_back(tag + " coins " + std::to_string(P::getUserGoldCoin()));
        }
    } hub;
    net()->setDelegate(&hub);
    net()->requestData("saveUserInfo");
    answer("saveUserInfo", R"({"userinfo":{"goldcoin":321}})");
    net()->requestData("saveUserInfo");
    // An unreadable answer is still announced, so a hub waiting for it can go on; the balance it
    // then reads is the one from the answer before.
    answer("saveUserInfo", "not json");
    EXPECT_EQ(hub.calls, (std::vector<std::string>{"saveUserInfo coins 321", "saveUserInfo coins 321"}));
}

// The base data against a real working copy of the content database.
class BaseDataTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        std::string error;
        // One row each for the app-wide switches, the cash tiers and the friend settings. Later
        // tests tell a replaced table from a kept one by whether these rows are still there.
        std::string sql = std::string(testsupport::contentSchemaSql()) +
                          "insert into db_version values('database','1.0.0');"
                          "insert into app_config(name,type,sortby,status,config_params) "
                          "values('params_config',3,1,1,'open_cash=0');"
                          "insert into cash_config(id,price,price_name,goldcoin,is_new,sortby,status) "
                          "values(9,900,'9元',90000,0,1,1);"
                          "insert into friend_config(id,active_goldcoin,status) values(1,1000,1);";
        ASSERT_TRUE(testsupport::buildFixtureDb(db(), sql, &error)) << error;
    }
    std::string db() const { return dir.path() + DB_FILE_NAME; }

    DBRows rows(const std::string& sql) { return PubDBUtil::getInstance()->searchData(DBStatement(sql)); }

    // SQLite's file change counter: one step per committed write transaction.
    uint32_t changeCounter() const {
        std::ifstream in(db(), std::ios::binary);
        unsigned char header[28] = {};
        in.read(reinterpret_cast<char*>(header), sizeof header);
        // The header stores the number with its highest byte first. Each byte is widened before
        // shifting so that the top one cannot run into the sign bit of an int.
        return uint32_t(header[24]) << 24 | uint32_t(header[25]) << 16 | uint32_t(header[26]) << 8 |
               header[27];
    }
};

TEST_F(BaseDataTest, PresentListsReplaceTheirTablesInOneTransaction) {
    P::setUserLevelId("caimi", 9);
    const uint32_t before = changeCounter();
    net()->initData();
    answer("basedata", R"({"code":"success",
        "appconfiglist":[{"id":70,"name":"params_config","type":3,"sortby":1,"status":1,
                          "config_params":"open_cash=1"},
                         {"name":"coinClick","type":1,"sortby":2,"startnum":null}],
        "cashcofiglist":[],
        "cashpricelist":[{"price":0},{"price":-5},{"price":30},{"cost":100}],
        "gradeconfiglist":[{"id":1,"grade":1,"grade_name":"秀才","beginnum":1,"endnum":10,"status":1}],
        "honorconfiglist":[{"id":4,"honor_no":"h"}],
        "tasksconfiglist":[{}],
        "friendconfiglist":[{"id":2,"active_goldcoin":2000,"status":1},{"id":3,"active_goldcoin":5}],
        "userlevellist":[{"levelid":3,"level_category":"caimi"},{"levelid":0,"level_category":"shici"},
                         {"levelid":4,"level_category":""},{"levelid":6}]})");
    EXPECT_EQ(changeCounter(), before + 1);

    AppConfigList appWide = PubDBDataAccess::getInstance()->getAppConfigList(3);
    ASSERT_EQ(appWide.list.size(), 1u);
    EXPECT_EQ(appWide.list[0].config_params, "open_cash=1");
    // Keys missing or null are stored as 0 or empty.
    DBRows rules = rows("select startnum,remarks,status from app_config where name='coinClick'");
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0]["startnum"], "0");
    EXPECT_EQ(rules[0]["remarks"], "");
    EXPECT_EQ(rules[0]["status"], "0");
    EXPECT_EQ(rows("select * from app_config").size(), 2u);

    // An empty list keeps its table.
    CashList tiers = PubDBDataAccess::getInstance()->getCashList();
    ASSERT_EQ(tiers.list.size(), 1u);
    EXPECT_EQ(tiers.list[0].id, 9);

    EXPECT_FALSE(P::isHaveCashNewWithPrice(0));
    EXPECT_FALSE(P::isHaveCashNewWithPrice(-5));
    EXPECT_TRUE(P::isHaveCashNewWithPrice(30));
    EXPECT_FALSE(P::isHaveCashNewWithPrice(100));

    EXPECT_EQ(PubDBDataAccess::getInstance()->getGradeInfo(5).grade_name, "秀才");
    EXPECT_EQ(rows("select honor_no from honor_config").size(), 1u);
    // A list of elements without one key that counts still replaces its table.
    EXPECT_EQ(rows("select * from tasks_config").size(), 1u);
    FriendConfigInfo friends = PubDBDataAccess::getInstance()->getFriendConfigInfo();
    EXPECT_EQ(friends.id, 2);
    EXPECT_EQ(friends.active_goldcoin, 2000);
    EXPECT_EQ(rows("select * from friend_config").size(), 1u);

    // Category levels are overwritten, not only raised; empty parts store nothing.
    EXPECT_EQ(P::getUserLevelId("caimi"), 3);
    EXPECT_EQ(P::getUserLevelId("shici"), 1);
    EXPECT_EQ(P::getUserLevelId(""), 1);
}

TEST_F(BaseDataTest, AnswerWithoutListsCommitsAnEmptyTransactionAndChangesNothing) {
    for (const char* body : {"not json", "[]", "{}", R"({"appconfiglist":{},"cashcofiglist":"x"})"}) {
        SCOPED_TRACE(body);
        StatementTrace trace;
        net()->baseDataParse(body);
        EXPECT_EQ(trace.take(), (std::vector<std::string>{"begin transaction", "commit transaction"}));
        EXPECT_EQ(PubDBDataAccess::getInstance()->getAppConfigList(3).list.size(), 1u);
        EXPECT_EQ(PubDBDataAccess::getInstance()->getCashList().list.size(), 1u);
        EXPECT_EQ(PubDBDataAccess::getInstance()->getFriendConfigInfo().active_goldcoin, 1000);
    }
    // Nothing was left open: no handle of the process still names the file,
    // and reads run again after the batch.
    net()->baseDataParse(R"({"cashcofiglist":[{"id":1,"price":30,"goldcoin":3000,"is_new":1,"status":1}]})");
    EXPECT_EQ(handlesOpenOn(PubDBUtil::workingPath()), 0u);
    EXPECT_EQ(PubDBDataAccess::getInstance()->getCashList().list.at(0).id, 1);
    EXPECT_EQ(handlesOpenOn(PubDBUtil::workingPath()), 0u);
}

TEST_F(BaseDataTest, AnswerWithAFailingRowIsStoredNotAtAll) {
    // Beside the faulty list: lists that would change every table, a price mark and a quiz level.
    const std::vector<std::pair<std::string, std::string>> restLists = {
        {"appconfiglist", R"([{"name":"params_config","type":3,"sortby":1,"status":1,"config_params":"open_cash=1"}])"},
        {"friendconfiglist", R"([{"id":5,"active_goldcoin":5000,"status":1}])"},
        {"cashpricelist", R"([{"price":50}])"},
        {"userlevellist", R"([{"levelid":7,"level_category":"caimi"}])"},
    };
    // The lists beside a case's own; a key the case sends itself is left to it.
    auto restBeside = [&](const std::string& own) {
        std::string text;
        for (const auto& [key, list] : restLists) {
            if (own.find('"' + key + '"') != std::string::npos) continue;
            text += (text.empty() ? "" : ",") + ('"' + key + "\":" + list);
        }
        return text;
    };
    const std::string rest = restBeside("");
    struct Case {
        const char* name;
        const char* list;
    };
    const Case cases[] = {
        {"tier ids as text", R"("cashcofiglist":[{"id":"1","price":30,"status":1},{"id":"2","status":1}])"},
        {"two tiers without id", R"("cashcofiglist":[{"price":30,"status":1},{"price":60,"status":1}])"},
        {"tier twice", R"("cashcofiglist":[{"id":3,"status":1},{"id":3,"status":1}])"},
        {"type as text", R"("gradeconfiglist":[{"id":1,"status":1}],"tasksconfiglist":[{"type":"3"}],
            "honorconfiglist":[{"id":1,"status":"1"}])"},
        {"fraction", R"("gradeconfiglist":[{"id":1,"gold_coin":2.5}])"},
        {"beyond 32 bits", R"("gradeconfiglist":[{"id":4294967296}])"},
        {"number for a text", R"("gradeconfiglist":[{"id":1,"grade_name":7}])"},
        {"element that is no object", R"("cashcofiglist":[{"id":1,"status":1},7])"},
        {"price as text", R"("cashcofiglist":[{"id":1,"status":1}],"cashpricelist":[{"price":"30"}])"},
        {"quiz level as text", R"("cashcofiglist":[{"id":1,"status":1}],
            "userlevellist":[{"levelid":"3","level_category":"shici"}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string beside = restBeside(c.list);
        // The order of the lists must not matter either.
        for (const std::string& answer : {std::string("{") + c.list + "," + beside + "}",
                                          std::string("{") + beside + "," + c.list + "}"}) {
            net()->baseDataParse(answer);
            AppConfigParamUtil::getInstance()->initAppConfigInfo();
            EXPECT_FALSE(AppConfigParamUtil::getInstance()->isOpenCash());
            CashList tiers = PubDBDataAccess::getInstance()->getCashList();
            ASSERT_EQ(tiers.list.size(), 1u);
            EXPECT_EQ(tiers.list[0].id, 9);
            EXPECT_EQ(PubDBDataAccess::getInstance()->getFriendConfigInfo().active_goldcoin, 1000);
            EXPECT_TRUE(rows("select * from grade_config").empty());
            EXPECT_TRUE(rows("select * from tasks_config").empty());
            EXPECT_FALSE(P::isHaveCashNewWithPrice(50));
            EXPECT_EQ(P::getUserLevelId("caimi"), 1);
            EXPECT_EQ(P::getUserLevelId("shici"), 1);
        }
    }
    // Nulls and missing keys are no fault; the next good answer is stored whole.
    net()->baseDataParse(std::string(R"({"cashcofiglist":[{"id":1,"price":30,"status":1,"price_name":null},
        {"id":2,"status":1}],)") + rest + "}");
    AppConfigParamUtil::getInstance()->initAppConfigInfo();
    EXPECT_TRUE(AppConfigParamUtil::getInstance()->isOpenCash());
    EXPECT_EQ(PubDBDataAccess::getInstance()->getCashList().list.size(), 2u);
    EXPECT_EQ(PubDBDataAccess::getInstance()->getFriendConfigInfo().active_goldcoin, 5000);
    EXPECT_TRUE(P::isHaveCashNewWithPrice(50));
    EXPECT_EQ(P::getUserLevelId("caimi"), 7);
}

TEST_F(BaseDataTest, SwitchesTakeEffectWhenTheHubReloadsThem) {
    net()->baseDataParse(R"({"appconfiglist":[{"name":"params_config","type":3,"sortby":1,
        "status":1,"config_params":"open_cash=1&max_videocount=7"}]})");
    AppConfigParamUtil* switches = AppConfigParamUtil::getInstance();
    // Parsing only writes the table; the switches are held by a separate object that has to read
    // it again. The seeded row says open_cash=0, so an open switch can only come from the new row.
    switches->initAppConfigInfo();
    EXPECT_TRUE(switches->isOpenCash());
    EXPECT_EQ(switches->getMaxVideoCount(), 7);
}

}  // namespace
