#include <gtest/gtest.h>

#include "data/DataTestEnv.h"
#include "data/PubDBDataAccess.h"
#include "data/PubDBUtil.h"

namespace {

// Only the id, name, type, order and status vary; the remaining fields are fixed so that the
// read-back checks can name them. The Chinese texts also show that non-ASCII content survives the
// round trip.
AppConfigInfo rule(int id, const std::string& name, int type, int sortby, int status = 1) {
    AppConfigInfo info;
    info.id = id;
    info.name = name;
    info.cname = name + "的中文名";
    info.startnum = 3;
    info.addnum = 5;
    info.removenum = 10;
    info.config_params = "a=1&b=2";
    info.app = 501;
    info.type = type;
    info.version_number = "1.0.0";
    info.remarks = "备注";
    info.sortby = sortby;
    info.status = status;
    return info;
}

// Labels follow from the id: grade 1 gets grade 10, the name 等级1 and sort position 1. begin and
// end are the first and last level of the range, both included.
GradeInfo grade(int id, int begin, int end, int status = 1) {
    GradeInfo info;
    info.id = id;
    info.grade = id * 10;
    info.grade_name = "等级" + std::to_string(id);
    info.grade_descr = "说明";
    info.beginnum = begin;
    info.endnum = end;
    info.sortby = id;
    info.status = status;
    info.gold_coin = 500;
    info.watch_video = 1;
    info.config_params = "x=1";
    return info;
}

// Amounts follow from the id: tier 12 has price 1200, the name 12元 and 120000 coins. Only tier 1
// is marked as new.
CashInfo tier(int id, int sortby, int status = 1) {
    CashInfo info;
    info.id = id;
    info.price = id * 100;
    info.price_name = std::to_string(id) + "元";
    info.price_descr = "提现";
    info.goldcoin = id * 10000;
    info.is_new = id == 1;
    info.sortby = sortby;
    info.status = status;
    return info;
}

FriendConfigInfo friendConfig(int id, int status) {
    FriendConfigInfo info;
    info.id = id;
    info.active_goldcoin = 2000;
    info.contribution_percent = 10;
    info.share_desc = "分享";
    info.income_desc = "收益";
    info.active_desc = "活跃";
    info.config_params = "p=1";
    info.scancode_desc = "扫码";
    info.status = status;
    return info;
}

class ConfigTablesTest : public ::testing::Test {
protected:
    void SetUp() override { env.installWorkingCopy(); }
    // Declared before access, because members are initialised in order: the folders and search
    // paths are in place before the data access instance is requested.
    DataTestEnv env;
    PubDBDataAccess* access = PubDBDataAccess::getInstance();
};

}  // namespace

TEST_F(ConfigTablesTest, AppConfigIsReplacedAndReadByType) {
    AppConfigList list;
    // The ids given here are not meant to be stored, and 9 even appears twice. redPaper comes
    // before coinClick in the list but has the higher sortby, so reading them in the other order
    // proves the sorting.
    list.list = {rule(7, "redPaper", 1, 2), rule(9, "coinClick", 1, 1), rule(9, "params_config", 3, 0),
                 rule(4, "interstitial", 1, 0, 0)};
    access->beginBatchBaseData();
    access->deleteAppConfigData();
    access->addAppConfigList(list);
    access->endBatchBaseData();

    AppConfigList chain = access->getAppConfigList(1);
    ASSERT_EQ(chain.list.size(), 2u) << "inactive rows are left out";
    EXPECT_EQ(chain.list[0].name, "coinClick");
    EXPECT_EQ(chain.list[1].name, "redPaper");
    // Stored ids are assigned on insert: positive, distinct and unrelated to the 7 and 9 of the
    // imported rows. Code must not look up an app rule by the id it was imported with.
    for (auto& info : chain.list) {
        EXPECT_GT(info.id, 0);
        EXPECT_NE(info.id, 7);
        EXPECT_NE(info.id, 9);
    }
    EXPECT_NE(chain.list[0].id, chain.list[1].id);
    const AppConfigInfo& red = chain.list[1];
    EXPECT_EQ(red.cname, "redPaper的中文名");
    EXPECT_EQ(red.startnum, 3);
    EXPECT_EQ(red.addnum, 5);
    EXPECT_EQ(red.removenum, 10);
    EXPECT_EQ(red.config_params, "a=1&b=2");
    EXPECT_EQ(red.app, 501);
    EXPECT_EQ(red.type, 1);
    EXPECT_EQ(red.version_number, "1.0.0");
    EXPECT_EQ(red.remarks, "备注");
    EXPECT_EQ(red.sortby, 2);
    EXPECT_EQ(red.status, 1);

    // A type with no rows yields an empty list and no log line.
    EXPECT_EQ(access->getAppConfigList(3).list.size(), 1u);
    EXPECT_TRUE(access->getAppConfigList(2).list.empty());
    EXPECT_TRUE(access->getAppConfigList(8).list.empty());

    // A later import replaces every row; an empty list leaves the table empty.
    access->beginBatchBaseData();
    access->deleteAppConfigData();
    access->addAppConfigList(AppConfigList{});
    access->endBatchBaseData();
    for (int type = 1; type <= 4; ++type) EXPECT_TRUE(access->getAppConfigList(type).list.empty()) << type;
    EXPECT_TRUE(env.lines().empty());
}

TEST_F(ConfigTablesTest, IntegerColumnsReadTheirLeadingNumber) {
    // These values cannot be produced through the int fields of AppConfigInfo, hence the direct
    // insert. Reading takes the number at the front of the text: '12abc' gives 12 and ' -3' gives
    // -3 after its space, while 'x1', the empty text and null give 0. cname is left out of the
    // insert and reads as an empty string.
    testsupport::execOnDb(
        env.workingDb(),
        "insert into app_config (name, startnum, addnum, removenum, app, type, sortby, status) "
        "values ('r', '12abc', 'x1', '', ' -3', 4, null, 1);");
    AppConfigList list = access->getAppConfigList(4);
    ASSERT_EQ(list.list.size(), 1u);
    EXPECT_EQ(list.list[0].startnum, 12);
    EXPECT_EQ(list.list[0].addnum, 0);
    EXPECT_EQ(list.list[0].removenum, 0);
    EXPECT_EQ(list.list[0].app, -3);
    EXPECT_EQ(list.list[0].sortby, 0);
    EXPECT_EQ(list.list[0].cname, "");
}

TEST_F(ConfigTablesTest, HostileTextsAreStoredAsPlainData) {
    // Pasted into SQL text, this name would close the insert and drop the table. Getting the row
    // back with the same characters shows that quotes, semicolons and comment marks are treated as
    // part of the value.
    AppConfigInfo info = rule(0, "params_config'); drop table app_config; --", 3, 0);
    info.config_params = "open_cash=1&x=\"; delete from app_config; '";
    info.cname = "O'Brien";
    access->beginBatchBaseData();
    access->addAppConfigInfo(info);
    access->endBatchBaseData();

    AppConfigList list = access->getAppConfigList(3);
    ASSERT_EQ(list.list.size(), 1u);
    EXPECT_EQ(list.list[0].name, info.name);
    EXPECT_EQ(list.list[0].cname, "O'Brien");
    EXPECT_EQ(list.list[0].config_params, info.config_params);
    EXPECT_TRUE(env.lines().empty());
}

TEST_F(ConfigTablesTest, GradeOfALevel) {
    GradeList grades;
    // Ranges 1 to 10 and 5 to 20 overlap on purpose, and grade 2 is inserted first. Grade 3 is
    // inactive.
    grades.list = {grade(2, 5, 20), grade(1, 1, 10), grade(3, 21, 30, 0)};
    access->beginBatchBaseData();
    access->deleteGradeConfigData();
    access->addGradeConfigList(grades);
    access->endBatchBaseData();

    struct Case {
        int level;
        int id;
    };
    // Id 0 means no grade. Level 7 lies in both active ranges and gets grade 1, the one with the
    // lower sortby, while 11 is left to grade 2 alone. Both ends count, as 1, 10 and 20 show.
    // Level 25 falls only in the inactive grade, and 0 and 31 lie outside every range.
    const Case cases[] = {{0, 0}, {1, 1}, {7, 1}, {10, 1}, {11, 2}, {15, 2}, {20, 2}, {25, 0}, {31, 0}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(access->getGradeInfo(c.level).id, c.id);
    }
    GradeInfo first = access->getGradeInfo(7);
    EXPECT_EQ(first.grade, 10);
    EXPECT_EQ(first.grade_name, "等级1");
    EXPECT_EQ(first.grade_descr, "说明");
    EXPECT_EQ(first.beginnum, 1);
    EXPECT_EQ(first.endnum, 10);
    EXPECT_EQ(first.sortby, 1);
    EXPECT_EQ(first.status, 1);
    EXPECT_EQ(first.gold_coin, 500);
    EXPECT_EQ(first.watch_video, 1);
    EXPECT_EQ(first.config_params, "x=1");

    // When nothing matches, the caller receives an info with zeros and empty strings, so the id
    // has to be checked before the other fields are used.
    GradeInfo none = access->getGradeInfo(25);
    EXPECT_EQ(none.grade, 0);
    EXPECT_EQ(none.grade_name, "");
    EXPECT_EQ(none.gold_coin, 0);
}

TEST_F(ConfigTablesTest, CashTiersKeepTheirIdsAndOrder) {
    CashList tiers;
    // Read back by sortby, not by id: 12, 5, 1.
    tiers.list = {tier(12, 1), tier(1, 3), tier(5, 2), tier(8, 0, 0)};
    access->beginBatchBaseData();
    access->deleteCashConfigData();
    access->addCashConfigList(tiers);
    EXPECT_TRUE(access->endBatchBaseData());
    EXPECT_TRUE(env.lines().empty());

    CashList read = access->getCashList();
    ASSERT_EQ(read.list.size(), 3u);
    EXPECT_EQ(read.list[0].id, 12);
    EXPECT_EQ(read.list[0].sortby, 1);
    EXPECT_EQ(read.list[0].price, 1200);
    EXPECT_EQ(read.list[0].price_name, "12元");
    EXPECT_EQ(read.list[0].price_descr, "提现");
    EXPECT_EQ(read.list[0].goldcoin, 120000);
    EXPECT_EQ(read.list[0].status, 1);
    EXPECT_EQ(read.list[1].id, 5);
    EXPECT_EQ(read.list[2].id, 1);
    EXPECT_EQ(read.list[2].is_new, 1);

    // A second tier 12 fails on its key: the whole refresh is rolled back.
    CashList clash;
    clash.list = {tier(20, 1), tier(12, 2), tier(12, 3)};
    access->beginBatchBaseData();
    access->deleteCashConfigData();
    access->addCashConfigList(clash);
    EXPECT_FALSE(access->endBatchBaseData());
    EXPECT_EQ(env.countLinesStartingWith("批量修改记录失败，错误码:19，"), 1);
    read = access->getCashList();
    ASSERT_EQ(read.list.size(), 3u);
    EXPECT_EQ(read.list[0].id, 12);
    EXPECT_EQ(read.list[2].id, 1);

    access->beginBatchBaseData();
    access->deleteCashConfigData();
    EXPECT_TRUE(access->endBatchBaseData());
    EXPECT_TRUE(access->getCashList().list.empty());
}

TEST_F(ConfigTablesTest, FriendConfigIsTheOneActiveRow) {
    struct Case {
        int status;
        int id;
    };
    // The same row is imported first as active, then as inactive. The delete in each pass clears
    // the way for id 4 to be inserted again, and the inactive row must read as if there were none:
    // id 0, empty texts and zero amounts.
    const Case cases[] = {{1, 4}, {0, 0}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.status);
        access->beginBatchBaseData();
        access->deleteFriendConfigData();
        access->addFriendConfigInfo(friendConfig(4, c.status));
        access->endBatchBaseData();
        FriendConfigInfo info = access->getFriendConfigInfo();
        EXPECT_EQ(info.id, c.id);
        EXPECT_EQ(info.share_desc, c.id ? "分享" : "");
        EXPECT_EQ(info.income_desc, c.id ? "收益" : "");
        EXPECT_EQ(info.active_desc, c.id ? "活跃" : "");
        EXPECT_EQ(info.scancode_desc, c.id ? "扫码" : "");
        EXPECT_EQ(info.config_params, c.id ? "p=1" : "");
        EXPECT_EQ(info.active_goldcoin, c.id ? 2000 : 0);
        EXPECT_EQ(info.contribution_percent, c.id ? 10 : 0);
    }
}

TEST_F(ConfigTablesTest, NullIntegerColumnsReadAsZero) {
    // Columns not named in the inserts hold null. status is set to 1 in each row, since inactive
    // rows are not returned, and level 2 lies within the grade's 1 to 5.
    testsupport::execOnDb(env.workingDb(),
                          "insert into grade_config (id, beginnum, endnum, status) values (3, 1, 5, 1);"
                          "insert into cash_config (id, status) values (6, 1);"
                          "insert into friend_config (id, status, share_desc) values (2, 1, null);");
    GradeInfo g = access->getGradeInfo(2);
    EXPECT_EQ(g.id, 3);
    EXPECT_EQ(g.gold_coin, 0);
    EXPECT_EQ(g.watch_video, 0);
    EXPECT_EQ(g.grade_name, "");
    CashList tiers = access->getCashList();
    ASSERT_EQ(tiers.list.size(), 1u);
    EXPECT_EQ(tiers.list[0].price, 0);
    EXPECT_EQ(tiers.list[0].goldcoin, 0);
    FriendConfigInfo f = access->getFriendConfigInfo();
    EXPECT_EQ(f.id, 2);
    EXPECT_EQ(f.active_goldcoin, 0);
    EXPECT_EQ(f.share_desc, "");
}

TEST_F(ConfigTablesTest, HonoursAndTasksAreStoredRowForRow) {
    HonorConfigList honours;
    HonorConfigInfo honour{3, "H1", "学者", "过十关", "h.png", 1, 10, 2, 1, 100, "k=v"};
    // The same honour twice, id included: both rows must be stored, where cash_config would refuse
    // the second.
    honours.list = {honour, honour};
    TasksConfigList tasks;
    tasks.list = {TasksConfigInfo{8, "T1", "每日", "玩一关", 2, 1, 1, 1, 50, ""}};
    access->beginBatchBaseData();
    access->deleteHonorConfigData();
    access->addHonorConfigList(honours);
    access->deleteTasksConfigData();
    access->addTasksConfigList(tasks);
    access->endBatchBaseData();

    auto* db = PubDBUtil::getInstance();
    // The rows are read with plain SQL and compared whole, so the check covers the mapping of each
    // field to its column. Numbers come back as text.
    DBRows rows = db->searchData("select * from honor_config");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (DBRow{{"id", "3"},
                              {"honor_no", "H1"},
                              {"honor_name", "学者"},
                              {"honor_descr", "过十关"},
                              {"honor_image", "h.png"},
                              {"level_type", "1"},
                              {"level_num", "10"},
                              {"sortby", "2"},
                              {"status", "1"},
                              {"gold_coin", "100"},
                              {"config_params", "k=v"}}));
    rows = db->searchData("select * from tasks_config");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (DBRow{{"id", "8"},
                              {"tasks_no", "T1"},
                              {"tasks_name", "每日"},
                              {"tasks_descr", "玩一关"},
                              {"level_type", "2"},
                              {"level_num", "1"},
                              {"sortby", "1"},
                              {"status", "1"},
                              {"gold_coin", "50"},
                              {"config_params", ""}}));
    EXPECT_TRUE(env.lines().empty());
}

TEST_F(ConfigTablesTest, ImportWithoutListsKeepsEveryTable) {
    testsupport::execOnDb(env.workingDb(),
                          "insert into app_config (name, type, status) values ('params_config', 3, 1);"
                          "insert into cash_config (id, status) values (6, 1);");
    // The batch itself clears nothing. Tables are emptied only by their delete calls, so an import
    // that brings no list leaves the old rows in place.
    access->beginBatchBaseData();
    access->endBatchBaseData();
    EXPECT_EQ(access->getAppConfigList(3).list.size(), 1u);
    EXPECT_EQ(access->getCashList().list.size(), 1u);
    EXPECT_TRUE(env.lines().empty());
}

TEST_F(ConfigTablesTest, WritesOutsideABatchChangeNothing) {
    // Writes need an open batch. Each of these three calls fails on its own with one logged line,
    // the delete included, and the caller gets no other sign here than the unchanged tables.
    access->deleteAppConfigData();
    access->addCashConfigInfo(tier(3, 1));
    access->addFriendConfigInfo(friendConfig(1, 1));
    EXPECT_EQ(env.countLinesStartingWith("批量修改记录失败，错误码:21，"), 3);
    EXPECT_TRUE(access->getCashList().list.empty());
    EXPECT_EQ(access->getFriendConfigInfo().id, 0);
}
