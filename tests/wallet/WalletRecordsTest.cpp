#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"
#include "support/Snapshot.h"
#include "wallet/Exchange.h"
#include "wallet/ExchangeRecord.h"
#include "wallet/MyWallet.h"
#include "wallet/WalletScreensEnv.h"

using P = PubUserDefaultUtil;

namespace {

// Row i carries the name i+1, and even rows are under review while odd ones are paid. The day is
// padded to two digits: i = 8 gives 2026-01-09 and i = 9 gives 2026-01-10. The price stays 100 in
// every row, so a cell reading "1元" shows that its text comes from price_name. With n = 0 the list
// is present but empty.
std::string cashRecords(int n) {
    std::string items;
    for (int i = 0; i < n; ++i) {
        // The comma goes before each row but the first, which leaves none trailing and keeps the
        // JSON valid.
        if (i) items += ",";
        items += R"({"price":100,"price_name":")" + std::to_string(i + 1) + R"(元","status_name":")" +
                 (i % 2 ? "已到账" : "审核中") + R"(","created_at":"2026-01-)" + (i < 9 ? "0" : "") +
                 std::to_string(i + 1) + R"( 12:00:00"})";
    }
    return R"({"code":"success","cashlist":[)" + items + "]}";
}

class WalletRecordsTest : public wallettest::WalletScreensTest {
protected:
    // A missing row gives a marker text, so the comparison fails with a readable message instead
    // of dereferencing null.
    static std::string cellText(engine::TableView* table, int row, int tag) {
        engine::TableViewCell* cell = table->cellAtIndex(row);
        return cell ? textOf(cell->getChildByTag(tag)) : "<no cell>";
    }
};

TEST_F(WalletRecordsTest, CashRecordsAskAtEveryEntryAndSayWhenThereAreNone) {
    auto* records = push<ExchangeRecord>(ExchangeRecord::createScene());
    EXPECT_EQ(PubHttpRequestUtil::getInstance()->getDelegate(), records);
    answer("getExchangeRecord", cashRecords(0));
    // This pointer is kept to the end of the test, to show that later empty answers reuse the same
    // node.
    engine::Node* empty = records->getChildByTag(ExchangeRecord::kEmptyTag);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(textOf(empty), "暂无提现记录");
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->getLocalZOrder(), 2);
    testsupport::snapshot("wallet_cash_records_empty");

    // Left and entered again: asked again, and twelve rows now; the first at the top.
    push<MyWallet>(MyWallet::createScene());
    EXPECT_EQ(PubHttpRequestUtil::getInstance()->getDelegate(), running<MyWallet>());
    // Uses up the covering screen's own request, so that its completion is not still waiting when
    // the record list returns.
    answer("getGoldcoinRecord", "{}");
    pop();
    EXPECT_EQ(PubHttpRequestUtil::getInstance()->getDelegate(), records);
    answer("getExchangeRecord", cashRecords(12));
    // Counts over the whole test: one request for the first entry and one for the return.
    EXPECT_EQ(sent("getExchangeRecord"), 2u);
    EXPECT_FALSE(empty->isVisible());
    engine::TableView* table = records->getTableView();
    EXPECT_EQ(table->getNumberOfCells(), 12);
    EXPECT_EQ(cellText(table, 0, ExchangeRecord::kNameTag), "1元");
    EXPECT_EQ(cellText(table, 0, ExchangeRecord::kStatusTag), "审核中");
    EXPECT_EQ(cellText(table, 0, ExchangeRecord::kDateTag), "2026-01-01 12:00:00");
    EXPECT_EQ(cellText(table, 1, ExchangeRecord::kStatusTag), "已到账");
    engine::TableViewCell* top = table->cellAtIndex(0);
    EXPECT_GT(top->getPositionY(), table->cellAtIndex(1)->getPositionY());
    // The name's place is a share of the view's width, so a view 640 wide puts it at 480.
    EXPECT_FLOAT_EQ(top->getChildByTag(ExchangeRecord::kNameTag)->getPositionX(),
                    0.75f * table->getViewSize().width);
    testsupport::snapshot("wallet_cash_records_12");

    // Reused rows take the new texts; then an empty answer again: the same empty text, shown.
    const auto before = table->getCellsInUse();
    // Called directly, so no request is sent. The name and the status differ from the old row 0,
    // which makes a stale label show up.
    records->dataRequestCompletedForCashEventRecord(
        CashEventList{{CashEventInfo{0, "", "", "", 0, 0, 100, "9元", "", 0, 0, "d", 0, "拒绝", ""}}});
    EXPECT_EQ(cellText(table, 0, ExchangeRecord::kNameTag), "9元");
    EXPECT_EQ(cellText(table, 0, ExchangeRecord::kStatusTag), "拒绝");
    // Row 0 must be one of the cells that were in use before the reload; the right texts alone
    // would also pass with a newly made cell.
    EXPECT_NE(std::find(before.begin(), before.end(), table->cellAtIndex(0)), before.end());
    records->dataRequestCompletedForCashEventRecord({});
    EXPECT_EQ(records->getChildByTag(ExchangeRecord::kEmptyTag), empty);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(table->getNumberOfCells(), 0);
    // Looking up by tag returns a single child and would hide a second empty label, so the
    // children are counted.
    size_t empties = 0;
    for (engine::Node* child : records->getChildren())
        empties += child->getTag() == ExchangeRecord::kEmptyTag;
    EXPECT_EQ(empties, 1u);

    // Gone before the answer: it is dropped.
    pop();
    // Only the plain screen is left underneath, and it does not take the delegate over.
    EXPECT_EQ(PubHttpRequestUtil::getInstance()->getDelegate(), nullptr);
}

TEST_F(WalletRecordsTest, CoinHistoryAsksOnceAndShowsAmountsByTheirSign) {
    P::setUserGoldCoin(1000);
    auto* wallet = push<MyWallet>(MyWallet::createScene());
    EXPECT_EQ(textOf(wallet->getChildByTag(MyWallet::kTodayTag)), "");
    answer("getGoldcoinRecord",
           R"({"totaytotalgold":1200,"goldcoinlist":[)"
           R"({"goldcoin":25,"event_name":"观看视频奖励","created_at":"2026-01-01 12:00:00"},)"
           R"({"goldcoin":-300,"event_name":"花费金币得到提示","created_at":"2026-01-01 11:00:00"},)"
           R"({"goldcoin":0,"event_name":"签到","created_at":"2026-01-01 10:00:00"}]})");
    EXPECT_EQ(textOf(wallet->getChildByTag(MyWallet::kTodayTag)), "1200");
    // Balance at the answer minus today's: it can go below zero.
    EXPECT_EQ(textOf(wallet->getChildByTag(MyWallet::kUpToYesterdayTag)), "-200");
    engine::TableView* table = wallet->getTableView();
    struct Row {
        const char* amount;
        engine::Color3B colour;
        const char* event;
    };
    const Row rows[] = {{"+25", {228, 38, 0}, "观看视频奖励"},
                        {"-300", {117, 184, 0}, "花费金币得到提示"},
                        {"0", {228, 38, 0}, "签到"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        engine::TableViewCell* cell = table->cellAtIndex(i);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(textOf(cell->getChildByTag(MyWallet::kAmountTag)), rows[i].amount);
        EXPECT_EQ(colourOf(cell->getChildByTag(MyWallet::kAmountTag)), rows[i].colour);
        EXPECT_EQ(textOf(cell->getChildByTag(MyWallet::kEventTag)), rows[i].event);
        engine::Node* icon = cell->getChildByTag(MyWallet::kCoinIconTag);
        engine::Node* amount = cell->getChildByTag(MyWallet::kAmountTag);
        EXPECT_FLOAT_EQ(amount->getPositionX(), icon->getPositionX() - 1.2f * icon->getContentSize().width -
                                                    0.8f * amount->getContentSize().width);
    }
    testsupport::snapshot("wallet_coin_history");

    // A reused row takes colour and place with the new amount.
    wallet->dataRequestCompletedForGoldcoinRecord(
        GoldcoinEventList{0, {GoldcoinEventInfo{-123456, 0, 0, 3, "x", "d"}}});
    engine::TableViewCell* cell = table->cellAtIndex(0);
    engine::Node* amount = cell->getChildByTag(MyWallet::kAmountTag);
    engine::Node* icon = cell->getChildByTag(MyWallet::kCoinIconTag);
    EXPECT_EQ(textOf(amount), "-123456");
    EXPECT_EQ(colourOf(amount), (engine::Color3B{117, 184, 0}));
    EXPECT_FLOAT_EQ(amount->getPositionX(), icon->getPositionX() - 1.2f * icon->getContentSize().width -
                                                0.8f * amount->getContentSize().width);
    EXPECT_EQ(textOf(wallet->getChildByTag(MyWallet::kUpToYesterdayTag)), "1000");
    // A backend's extreme total: the difference is taken in 64 bits.
    P::setUserGoldCoin(3270);
    wallet->dataRequestCompletedForGoldcoinRecord(GoldcoinEventList{INT32_MIN, {}});
    EXPECT_EQ(textOf(wallet->getChildByTag(MyWallet::kUpToYesterdayTag)), "2147486918");
    P::setUserGoldCoin(INT32_MIN);
    wallet->dataRequestCompletedForGoldcoinRecord(GoldcoinEventList{INT32_MAX, {}});
    EXPECT_EQ(textOf(wallet->getChildByTag(MyWallet::kUpToYesterdayTag)), "-4294967295");
    P::setUserGoldCoin(1000);
    wallet->dataRequestCompletedForGoldcoinRecord(GoldcoinEventList{0, {}});

    // The cash-out screen over it and back: the balance follows, nothing is asked again.
    wallet->toCash();
    testsupport::frame();
    P::setUserGoldCoin(700);
    pop();
    EXPECT_EQ(textOf(wallet->getChildByTag(MyWallet::kCoinCountTag)), "700");
    EXPECT_EQ(textOf(wallet->getChildByTag(MyWallet::kMoneyTag)), "0.07");
    EXPECT_EQ(textOf(wallet->getChildByTag(MyWallet::kUpToYesterdayTag)), "1000");
    EXPECT_EQ(sent("getGoldcoinRecord"), 1u);
}

// The record list takes the delegate while it covers the history, and the history does not claim
// it back on return. An answer that comes after that has no receiver, so today's figure stays an
// empty text.
TEST_F(WalletRecordsTest, CoinHistoryLeftBeforeItsAnswerKeepsItsFiguresEmpty) {
    auto* wallet = push<MyWallet>(MyWallet::createScene());
    push<ExchangeRecord>(ExchangeRecord::createScene());
    pop();
    // The history's own answer came while it was covered; it asks no more.
    EXPECT_EQ(PubHttpRequestUtil::getInstance()->getDelegate(), nullptr);
    // Answers the request sent at the first entry; its total of 5 must not appear.
    answer("getGoldcoinRecord", R"({"totaytotalgold":5,"goldcoinlist":[]})");
    EXPECT_EQ(textOf(wallet->getChildByTag(MyWallet::kTodayTag)), "");
}

}  // namespace
