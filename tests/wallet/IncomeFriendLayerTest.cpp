#include <cstdlib>

#include "engine/platform/FileUtils.h"
#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TableViewCell.h"
#include "support/Pixels.h"
#include "support/Snapshot.h"
#include "wallet/IncomeFriendLayer.h"
#include "wallet/IncomeHome.h"
#include "wallet/WalletTestEnv.h"

namespace {

// The date is derived from the last digit of the id, so rows can be told apart by it: friend 11
// gets 2026-12-21 and friend 12 gets 2026-12-22.
FriendInfo friendOf(int userid, const std::string& name, int active, int activeCoins, int contribution,
                    const std::string& avatar = "") {
    FriendInfo f;
    f.friend_userid = userid;
    f.friend_wx_nickname = name;
    f.active_status = active;
    f.active_goldcoin = activeCoins;
    f.contribution_goldcoin = contribution;
    f.lastupd_time = "2026-12-2" + std::to_string(userid % 10);
    f.friend_wx_avatarurl = avatar;
    return f;
}

// Leaves out the coin and date fields, so the rows made from it suit tests of names, states and
// heads, not of amounts. Name and address go in unescaped and must not contain quotes.
std::string friendJson(int userid, const std::string& name, int active, const std::string& avatar = "") {
    return R"({"friend_userid":)" + std::to_string(userid) + R"(,"friend_wx_nickname":")" + name +
           R"(","active_status":)" + std::to_string(active) + R"(,"friend_wx_avatarurl":")" + avatar +
           R"("})";
}

// Notes what the layer looks like at the moment of the call, which a check made after the tap
// could not see. The layer pointer must be set before a sub tab is tapped, since told() uses it
// unchecked.
struct RecordingTabs : IncomeFriendLayerDelegate {
    IncomeFriendLayer* layer = nullptr;
    std::vector<std::string> calls;
    void told(const std::string& what) {
        // Told after the switch and before the table shows the new sub tab.
        calls.push_back(what + " tab " + std::to_string(layer->getCurrentSubTab()) + " rows " +
                        std::to_string(layer->getTableView()->getCellsInUse().size()));
    }
    void incomeFriendLayerTab1Click() override { told("friends"); }
    void incomeFriendLayerTab2Click() override { told("events"); }
    void incomeFriendLayerTab3Click() override { told("not active"); }
};

class IncomeFriendLayerTest : public wallettest::WalletTest {
protected:
    IncomeFriendLayer* openTab(IncomeFriendLayerDelegate* listener = nullptr, const std::string& text = "") {
        showScreen();
        layer = IncomeFriendLayer::create();
        // The listener is set before the UI is built and the layer enters the scene, so a call
        // made during either would already reach it.
        layer->setDelegate(listener);
        layer->friendUICreate(1400, text);
        screen->addChild(layer, 1, 9);
        testsupport::frame();
        return layer;
    }
    // The income screen on its friends tab, its share popup closed and its first answers given.
    IncomeHome* openHomeOnFriends() {
        showScreen();
        engine::Scene* scene = IncomeHome::createScene();
        engine::Director::getInstance()->pushScene(scene);
        testsupport::frame();
        home = dynamic_cast<IncomeHome*>(scene->getChildren().at(0));
        // The income screen opens with its share popup on top; it is removed so that the tab below
        // can be worked with.
        home->getChildByTag(IncomeHome::kShareInvitationTag)->removeFromParent();
        answer("getFriendIncome", "{}");
        testsupport::tap(home->getChildByTag(IncomeHome::kTab2TouchTag));
        // Fetched after the tap on the friends tab, which is what brings the layer up.
        layer = home->getFriendLayer();
        return home;
    }
    engine::TableViewCell* cell(int idx) { return layer->getTableView()->cellAtIndex(idx); }
    // Needs the cell to exist: a row out of range or not in use would be a null pointer here, so
    // callers check the row count or the cell first.
    std::string cellText(int idx, int tag) { return textOf(cell(idx)->getChildByTag(tag)); }
    int rows() { return layer->getTableView()->getNumberOfCells(); }
    void selectSubTab(int n) {
        testsupport::tap(layer->getChildByTag(IncomeFriendLayer::kTabButtonTagBase + n));
    }
    void putHeadFile(int userid, const std::string& resourceName = "share_app_logo.png") {
        auto* files = engine::FileUtils::getInstance();
        // The bytes are those of a PNG although the name ends in .jpg, as heads are stored under
        // the friend's id with that ending whatever their format. A failed ASSERT leaves this
        // helper but not the test that called it.
        ASSERT_TRUE(files->writeDataToFile(files->getDataFromFile(resource(resourceName)),
                                           dir.path() + std::to_string(userid) + ".jpg"));
    }
    // Gives an empty path for a head cut from a stored picture, since that sprite has a texture of
    // its own, and the resource path for the placeholder.
    std::string headOf(int idx) {
        return pathOf(dynamic_cast<engine::Sprite*>(cell(idx)->getChildByTag(IncomeFriendLayer::kHeadTag)));
    }
    // Callers end the prefix with the separator after the id, so that asking for friend 2 would
    // not count friend 22 as well.
    size_t countPrefix(const std::string& prefix) {
        size_t n = 0;
        for (const auto& t : sentTags()) n += t.compare(0, prefix.size(), prefix) == 0;
        return n;
    }

    IncomeFriendLayer* layer = nullptr;
    IncomeHome* home = nullptr;
};

TEST_F(IncomeFriendLayerTest, CellsShowFriendsAndTheirCoinEvents) {
    openTab();
    FriendList list;
    list.tag = "getFriendRecord";
    list.list = {friendOf(11, "小明", 1, 5000, 1234), friendOf(12, "小红", 0, 0, 0),
                 friendOf(13, "阿强", 1, 0, 49)};
    layer->updateValueUI(list);
    struct Case {
        int idx;
        std::string name, date, amount, caption;
        float amountY;  // of the cell height
    };
    // An active friend's amount is both coin figures together at 10000 coins a yuan, with two
    // decimals: 5000 + 1234 = 6234 coins give 0.62, and 49 coins give 0.00. A friend not yet
    // active has no caption, and the amount text moves to the middle of the cell.
    const Case friends[] = {
        {0, "小明", "2026-12-21", " ￥0.62", "累计收益", 0.7f},
        {1, "小红", "2026-12-22", "待激活", "", 0.5f},
        {2, "阿强", "2026-12-23", " ￥0.00", "累计收益", 0.7f},
    };
    const engine::Size cs = layer->cellSizeForTable(layer->getTableView());
    auto check = [&](const Case& c) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(cell(c.idx), nullptr);
        EXPECT_EQ(cellText(c.idx, IncomeFriendLayer::kNameTag), c.name);
        EXPECT_EQ(cellText(c.idx, IncomeFriendLayer::kDateTag), c.date);
        EXPECT_EQ(cellText(c.idx, IncomeFriendLayer::kAmountTag), c.amount);
        EXPECT_EQ(cellText(c.idx, IncomeFriendLayer::kCaptionTag), c.caption);
        EXPECT_EQ(cell(c.idx)->getChildByTag(IncomeFriendLayer::kAmountTag)->getPosition(),
                  engine::Vec2(0.8f * cs.width, c.amountY * cs.height));
        EXPECT_NE(cell(c.idx)->getChildByTag(IncomeFriendLayer::kSeparatorTag), nullptr);
        EXPECT_NE(cell(c.idx)->getChildByTag(IncomeFriendLayer::kHeadBackgroundTag), nullptr);
    };
    for (const auto& c : friends) check(c);

    FriendGoldcoinEventList events;
    FriendGoldcoinEventInfo e;
    e.friend_userid = 11;
    e.friend_wx_nickname = "小明";
    e.goldcoin = 150;
    e.event_name = "好友进贡";
    e.created_at = "2026-12-27 10:00";
    events.list = {e};
    layer->updateGoldcoinDetailedUI(events);
    // The events were handed over while the friends were showing. They must have been kept, and
    // appear now that their sub tab is chosen, with the coins as a plain number and not turned
    // into money.
    selectSubTab(2);
    ASSERT_EQ(rows(), 1);
    check({0, "小明", "2026-12-27 10:00", "150金币", "好友进贡", 0.7f});
}

TEST_F(IncomeFriendLayerTest, SwitchingMovesTheArrowAndTellsTheListenerBeforeTheReload) {
    RecordingTabs tabs;
    openTab(&tabs);
    // The layer does not exist before openTab returns, so the recorder gets it afterwards. That
    // works because building the tab tells the listener nothing.
    tabs.layer = layer;
    FriendList list;
    list.list = {friendOf(1, "a", 0, 0, 0), friendOf(2, "b", 0, 0, 0)};
    layer->updateValueUI(list);
    const float W = visible().width;
    const float pw = layer->getChildByTag(IncomeFriendLayer::kPanelTag)->getContentSize().width;
    struct Step {
        int tab;
        std::string call;  // empty: nobody told
        int rows;
    };
    // In the first step the sub tab is already 2 while the two friend cells are still in use; the
    // reload then leaves no rows, as there are no events. Tapping the chosen tab again tells
    // nobody and plays no sound. The last step is told with 0 rows and ends with the 2 friends,
    // which were kept.
    const Step steps[] = {{2, "events tab 2 rows 2", 0},
                          {2, "", 0},
                          {3, "not active tab 3 rows 0", 0},
                          {1, "friends tab 1 rows 0", 2}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.tab);
        tabs.calls.clear();
        engine::AudioEngine::getInstance()->clearRecord();
        selectSubTab(s.tab);
        EXPECT_EQ(tabs.calls, s.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{s.call});
        EXPECT_EQ(playedEffects().size(), s.call.empty() ? 0u : 1u);
        EXPECT_EQ(rows(), s.rows);
        // The arrow stands at the centre for tab 2 and 0.3 panel widths to the left or right for
        // tabs 1 and 3.
        EXPECT_FLOAT_EQ(layer->getChildByTag(IncomeFriendLayer::kArrowTag)->getPositionX(),
                        W / 2 + (s.tab - 2) * 0.3f * pw);
    }
}

TEST_F(IncomeFriendLayerTest, TheTabsStandOnTheirPanelsAndTheArrowStaysAboveTheFirstRow) {
    showScreen();
    engine::Scene* scene = IncomeHome::createScene();
    engine::Director::getInstance()->pushScene(scene);
    testsupport::frame();
    home = dynamic_cast<IncomeHome*>(scene->getChildren().at(0));
    home->getChildByTag(IncomeHome::kShareInvitationTag)->removeFromParent();
    answer("getFriendIncome", "{}");
    // Just under a tab lies its panel's edge, not the screen's ground showing between them.
    auto standsOnItsPanel = [&] {
        const engine::Rect tab = home->getChildByTag(IncomeHome::kTab1ImageTag)->getBoundingBox();
        const auto pixels = testsupport::PixelImage::renderRunningScene();
        const engine::Color4B ground = pixels.atPoint(tab.getMidX(), tab.getMaxY() + 20);
        const engine::Color4B under = pixels.atPoint(tab.getMidX(), tab.getMinY() - 1.5f);
        return std::abs(ground.r - under.r) + std::abs(ground.g - under.g) + std::abs(ground.b - under.b) > 30;
    };
    EXPECT_TRUE(standsOnItsPanel()) << "profit tab";
    testsupport::tap(home->getChildByTag(IncomeHome::kTab2TouchTag));
    EXPECT_TRUE(standsOnItsPanel()) << "friends tab";

    layer = home->getFriendLayer();
    FriendList list;
    list.tag = "getFriendRecord";
    list.list = {friendOf(11, "小明", 1, 5000, 1234)};
    layer->updateValueUI(list);
    testsupport::frame();
    const engine::Node* arrow = layer->getChildByTag(IncomeFriendLayer::kArrowTag);
    const float arrowBottom = layer->convertToWorldSpace(arrow->getBoundingBox().origin).y;
    const engine::Size cs = layer->cellSizeForTable(layer->getTableView());
    const float rowTop = cell(0)->convertToWorldSpace(engine::Vec2(0, cs.height)).y;
    EXPECT_GE(arrowBottom, rowTop);
}

TEST_F(IncomeFriendLayerTest, EachSubTabKeepsTheListOfItsOwnAnswer) {
    openHomeOnFriends();
    answer("getFriendRecord",
           R"({"friendlist":[)" + friendJson(1, "甲", 1) + "," + friendJson(2, "乙", 0) + "]}");
    EXPECT_EQ(rows(), 2);

    selectSubTab(3);
    // Not the friends with their money: this sub tab has had no answer yet.
    EXPECT_EQ(rows(), 0);
    answer("getFriendRecordNotActive", R"({"friendlist":[)" + friendJson(2, "乙", 0) + "]}");
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(cellText(0, IncomeFriendLayer::kAmountTag), "待激活");

    selectSubTab(1);
    EXPECT_EQ(rows(), 2);
    // The friends' answer arrives while "待激活" is shown: it stays with "好友".
    selectSubTab(3);
    answer("getFriendRecord", R"({"friendlist":[)" + friendJson(3, "丙", 1) + "]}");
    // Still the one row of this sub tab: the answer was filed by the request it belongs to, not by
    // the tab on show.
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(cellText(0, IncomeFriendLayer::kNameTag), "乙");
    selectSubTab(1);
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(cellText(0, IncomeFriendLayer::kNameTag), "丙");
}

TEST_F(IncomeFriendLayerTest, AnAnswerAfterARowFillStillReachesTheList) {
    openHomeOnFriends();
    answer("getFriendRecord",
           R"({"friendlist":[)" + friendJson(7, "甲", 1, "http://127.0.0.1:1/head/7.png") + "]}");
    ASSERT_EQ(countPrefix("loadNetImage#7#"), 1u);
    // Filling the row has just sent a picture request. That must not move the listener away from
    // the income screen, or the list answer below would be lost.
    EXPECT_EQ(PubHttpRequestUtil::getInstance()->getDelegate(), home);
    selectSubTab(3);
    answer("getFriendRecordNotActive", R"({"friendlist":[)" + friendJson(8, "乙", 0) + "]}");
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(cellText(0, IncomeFriendLayer::kNameTag), "乙");
}

// Friend 21 has a file on disk, friend 22 just an address, and friend 23 neither. So the first
// head is cut from the file, the second shows the placeholder and is asked for, and the third
// shows the placeholder without a request.
TEST_F(IncomeFriendLayerTest, HeadsAreCutFromTheirFilesOrAskedForOncePerScreen) {
    openHomeOnFriends();
    putHeadFile(21);
    answer("getFriendRecord", R"({"friendlist":[)" + friendJson(21, "有头", 1, "http://127.0.0.1:1/21.png") +
                                  "," + friendJson(22, "没头", 1, "http://127.0.0.1:1/22.png") + "," +
                                  friendJson(23, "无址", 1) + "]}");
    const engine::Size mask = cell(0)->getChildByTag(IncomeFriendLayer::kHeadBackgroundTag)->getContentSize();
    auto* cut = cell(0)->getChildByTag(IncomeFriendLayer::kHeadTag);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(headOf(0), "");  // a picture of its own, not a file
    // The cut head takes the width of its background, not that of the source picture.
    EXPECT_NEAR(cut->getContentSize().width, mask.width, 0.01f);
    EXPECT_EQ(headOf(1), resource("main_head_samll.png"));
    EXPECT_EQ(headOf(2), resource("main_head_samll.png"));
    EXPECT_EQ(countPrefix("loadNetImage#21#"), 0u);
    EXPECT_EQ(countPrefix("loadNetImage#22#"), 1u);
    EXPECT_EQ(countPrefix("loadNetImage#"), 1u);

    // Reloads and refills while the picture is on its way ask nothing more.
    selectSubTab(2);
    selectSubTab(1);
    layer->getTableView()->reloadData();
    EXPECT_EQ(countPrefix("loadNetImage#22#"), 1u);

    // Stored, it shows at the next fill.
    auto* files = engine::FileUtils::getInstance();
    const auto png = files->getDataFromFile(resource("share_app_logo.png"));
    // The tag carries the friend's id and then the row, here friend 22 in row 1.
    answer("loadNetImage#22#1", std::string(png.begin(), png.end()));
    // The arrival of the picture alone does not touch a cell already on show; the head changes
    // when the table fills the row again.
    EXPECT_EQ(headOf(1), resource("main_head_samll.png"));
    layer->getTableView()->reloadData();
    EXPECT_EQ(headOf(1), "");
    EXPECT_NEAR(cell(1)->getChildByTag(IncomeFriendLayer::kHeadTag)->getContentSize().width, mask.width,
                0.01f);
    EXPECT_EQ(countPrefix("loadNetImage#"), 1u);
    testsupport::snapshot("wallet_income_friends_heads");
}

TEST_F(IncomeFriendLayerTest, AHeadFileThatIsNoPictureIsRemovedAndAskedForAgain) {
    openHomeOnFriends();
    auto* files = engine::FileUtils::getInstance();
    const std::string file = dir.path() + "31.jpg";
    // An error page stored under the head's name: the file exists but cannot be decoded, so its
    // presence alone must not count as having a head.
    ASSERT_TRUE(files->writeStringToFile("<html>502 Bad Gateway</html>", file));
    answer("getFriendRecord",
           R"({"friendlist":[)" + friendJson(31, "坏头", 1, "http://127.0.0.1:1/31.png") + "]}");
    // The row fill itself removes the bad file. If it stayed, later fills would find it again and
    // the real picture would not be asked for.
    EXPECT_FALSE(files->isFileExist(file));
    EXPECT_EQ(headOf(0), resource("main_head_samll.png"));
    EXPECT_EQ(countPrefix("loadNetImage#31#"), 1u);
    // The backend sends junk again: it is removed once more and left as the placeholder.
    answer("loadNetImage#31#0", "still not a picture");
    layer->getTableView()->reloadData();
    EXPECT_FALSE(files->isFileExist(file));
    // The first request came from the first fill, the second from the fill that met the junk
    // answer. After a second junk answer no more are sent, so a backend that keeps failing is not
    // asked at each reload.
    EXPECT_EQ(countPrefix("loadNetImage#31#"), 2u);
    answer("loadNetImage#31#0", "junk");
    layer->getTableView()->reloadData();
    // A second reload, because the file is gone by now and a fill that finds none could otherwise
    // start a new request.
    layer->getTableView()->reloadData();
    EXPECT_EQ(countPrefix("loadNetImage#31#"), 2u);
    EXPECT_EQ(headOf(0), resource("main_head_samll.png"));
}

TEST_F(IncomeFriendLayerTest, ExplanationFallsBackToTheBuiltInText) {
    openTab();
    EXPECT_EQ(textOf(layer->getChildByTag(IncomeFriendLayer::kExplanationTag)),
              "有效好友才能为你提供收入\n如何成为有效好友：被邀请的好友填你的邀请码并完成提现");
    // The first layer goes before openTab adds another one under the same tag.
    layer->removeFromParent();
    openTab(nullptr, "提现后成为有效好友");
    EXPECT_EQ(textOf(layer->getChildByTag(IncomeFriendLayer::kExplanationTag)), "提现后成为有效好友");
}

}  // namespace
