#include "core/JniTestHelper.h"
#include "hub/QozMain.h"
#include "hub/QuizTestEnv.h"
#include "modes/common/IdiomCard.h"
#include "rewards/RewardVideoUtil.h"
#include "ui/common/PubPopWinLayer.h"
#include "wallet/ExchangeHome.h"

namespace quiztest {
namespace {

using P = PubUserDefaultUtil;

QozCaiPlayManager* model() {
    return QozCaiPlayManager::getInstance();
}

class QozSuccessLayerTest : public QuizTest, public QozSuccessLayerDelegate {
protected:
    // The quiz manager on a question of a category, a plain screen beneath.
    void at(int categoryId, int level) {
        // The category goes in first because a level number has meaning only inside one: level 2
        // is question 2 in category 7 but question 5 in category 8.
        model()->setSubjectCateInfo(category(categoryId));
        model()->initGameData();
        model()->initCurrLevelData(level);
        showScreen();
    }
    QozSuccessLayer* open() {
        QozSuccessLayer* layer = QozSuccessLayer::create();
        layer->setDelegate(this);
        // qozSuccessLayerNextLevel() looks the layer up by this tag. Under another tag it would
        // record the layer as gone while it still stands.
        screen->addChild(layer, 3, CaiPlayBoard::kPassScreenTag);
        testsupport::frame();
        return layer;
    }
    void qozSuccessLayerNextLevel() override {
        // Told after the screen has gone.
        nextCalls.push_back(screen->getChildByTag(CaiPlayBoard::kPassScreenTag) == nullptr);
    }
    // Null when no child has the tag and also when that child is of another type, so a test can
    // use it to check that the popup has closed.
    static QozSuccessCoinLayer* coinPopup(engine::Node* layer) {
        return dynamic_cast<QozSuccessCoinLayer*>(layer->getChildByTag(CaiPassScreen::kCoinPopupTag));
    }
    // Reports the video's end the way the platform does, "1" for watched and "0" for broken off,
    // then runs 0.2 s so that what the report sets off can happen.
    static void videoEnds(bool rewarded) {
        budRewardVideoFinished(rewarded ? "1" : "0");
        testsupport::advance(0.2);
    }

    // One entry for each call of the delegate, true if the layer was already off the screen at
    // that moment.
    std::vector<bool> nextCalls;
};

TEST_F(QozSuccessLayerTest, ShowsTheAnswerAsOneCentredRowOfTiles) {
    const float W = visible().width;
    for (int level : {1, 2, 3}) {
        // The "lens" answers have 1, 2 and 6 pieces at levels 1, 2 and 3, so only level 3 differs
        // from its own number.
        const size_t n = level == 3 ? 6 : static_cast<size_t>(level);
        SCOPED_TRACE(n);
        at(10, level);
        QozSuccessLayer* layer = open();
        auto* card = layer->getChildByTag(CaiPassScreen::kCardTag);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(dynamic_cast<engine::Sprite*>(card)->getTexture()->getPath(),
                  resource("qoz_success_bg.png"));
        const float bgY = 0.69f * visible().height, bgH = card->getContentSize().height;
        std::vector<engine::Node*> tiles;
        // The scan goes past the longest answer of six, so that a surplus tile would also be
        // counted.
        for (size_t i = 0; i < 8; ++i)
            if (engine::Node* t = layer->getChildByTag(IdiomCard::kTileTagBase + static_cast<int>(i)))
                tiles.push_back(t);
        ASSERT_EQ(tiles.size(), n);
        const float tw = tiles[0]->getContentSize().width;
        for (size_t i = 0; i < n; ++i) {
            // A tile takes a slot of 1.2 widths, and the row of n slots is centred. With n = 2 the
            // centres fall at W/2 - 0.6 tw and W/2 + 0.6 tw.
            EXPECT_NEAR(tiles[i]->getPositionX(), 1.2f * tw * i + 0.6f * tw + (W - 1.2f * tw * n) / 2, 0.01f)
                << i;
            EXPECT_NEAR(tiles[i]->getPositionY(), bgY - 0.1f * bgH, 0.01f);
            EXPECT_EQ(tiles[i]->getScale(), 1.0f);
        }
        // The outer tiles mirror each other about the middle. With a single tile both ends are the
        // same one, which must then stand at W/2.
        EXPECT_NEAR(tiles.front()->getPositionX() + tiles.back()->getPositionX(), W, 0.01f);
        auto* title = dynamic_cast<engine::Label*>(layer->getChildByTag(CaiPassScreen::kLevelTitleTag));
        EXPECT_EQ(title->getString(), "第" + std::to_string(level) + "关");
        if (n == 6) testsupport::snapshot("quiz_pass_six_tiles");
        if (n == 2) testsupport::snapshot("quiz_pass_tiles");
    }
}

TEST_F(QozSuccessLayerTest, HomeRaisesTheCategorysLevelOnlyFromItsTop) {
    struct Case {
        const char* name;
        int level;
        int stored;
        int storedAfter;
        size_t requests;
    };
    // A level played at or above the stored one stores the level after it: 3 over a stored 1 gives
    // 4. Level 1 under a stored 3 changes nothing and sends nothing.
    const Case cases[] = {
        {"below the stored level", 1, 3, 3, 0},
        {"at it", 2, 2, 3, 1},
        {"above it", 3, 1, 4, 1},
    };
    // The total over the cases so far, since requestsTagged() also counts the requests of earlier
    // cases: 0, then 1, then 2.
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        at(7, c.level);
        P::setUserLevelId("pics", c.stored);
        // The other level counter gets a value that no case produces, so a stray write to it would
        // show after the tap.
        P::setUserCaiLevelID(9);
        QozSuccessLayer* layer = open();
        testsupport::tap(
            testsupport::findByTags(layer, {CaiPassScreen::kMenuTag, CaiPassScreen::kHomeItemTag}));
        EXPECT_EQ(P::getUserLevelId("pics"), c.storedAfter);
        EXPECT_EQ(P::getUserCaiLevelID(), 9);
        sent += c.requests;
        // The wait shows only that enough requests came. The exact count after settle() would
        // reveal one too many, above all in the first case, which expects none.
        ASSERT_TRUE(waitForTagged("saveUserCataLevel", sent));
        settle();
        EXPECT_EQ(requestsTagged("saveUserCataLevel"), sent);
        EXPECT_EQ(requestsTagged("saveUserLevel"), 0u);
        EXPECT_NE(dynamic_cast<QozMain*>(runningScene()->getChildren()[0]), nullptr);
    }
}

TEST_F(QozSuccessLayerTest, NextRemovesTheScreenBeforeTellingItsListener) {
    at(7, 1);
    QozSuccessLayer* layer = open();
    testsupport::tap(testsupport::findByTags(layer, {CaiPassScreen::kMenuTag, CaiPassScreen::kNextItemTag}));
    // A second call would add an entry and a call made too early would record false, so one
    // comparison covers both.
    EXPECT_EQ(nextCalls, std::vector<bool>{true});
}

TEST_F(QozSuccessLayerTest, ThePlainRewardIsTheCategorysTenCoins) {
    cashMode(true);
    at(9, 2);
    QozSuccessLayer* layer = open();
    // The popup is up by 0.25 s. The plain kind then pays within the next 0.1 s by itself, while
    // the video kind waits for a tap.
    testsupport::advance(0.25);
    QozSuccessCoinLayer* popup = coinPopup(layer);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getDelegate(), layer);
    EXPECT_FALSE(popup->isVideoMode());
    testsupport::advance(0.1);
    EXPECT_EQ(P::getUserGoldCoin(), 10);
    auto* balance = dynamic_cast<engine::Label*>(layer->getChildByTag(CaiPassScreen::kBalanceTag));
    EXPECT_EQ(balance->getString(), "10");  // refreshed when the popup pays
    testsupport::snapshot("quiz_pass_coin_popup");
    ASSERT_TRUE(waitForCoinEvents(1));
    // The third value follows the category, 9 here and 7 in the video test. The fourth is 0 for
    // the plain reward and 1 for the video.
    EXPECT_EQ(coinEvents(), (std::vector<GoldcoinEventInfo>{{10, 2, 9, 0, "杂问过关奖励", ""}}));
    testsupport::advance(2.0);
    EXPECT_EQ(coinPopup(layer), nullptr);
}

// The payment stores the category's next level before its coins, so a kill
// after it never opens the paid question again; home then adds nothing.
TEST_F(QozSuccessLayerTest, ThePaymentStoresTheNextLevelAndHomeAddsNothing) {
    cashMode(true);
    at(9, 2);
    P::setUserLevelId(category(9).category, 2);
    QozSuccessLayer* layer = open();
    testsupport::advance(0.25);
    EXPECT_EQ(P::getUserLevelId(category(9).category), 2);
    testsupport::advance(0.1);
    EXPECT_EQ(P::getUserGoldCoin(), 10);
    EXPECT_EQ(P::getUserLevelId(category(9).category), 3);
    ASSERT_TRUE(waitForTagged("saveUserCataLevel", 1));
    const auto requests = http->requests();
    EXPECT_EQ(requests.back().tag, "saveUserCataLevel");
    EXPECT_EQ(requests[requests.size() - 2].tag, "saveGoldCoin");
    testsupport::tap(testsupport::findByTags(layer, {CaiPassScreen::kMenuTag, CaiPassScreen::kHomeItemTag}));
    settle();
    EXPECT_EQ(P::getUserLevelId(category(9).category), 3);
    EXPECT_EQ(requestsTagged("saveUserCataLevel"), 1u);
}

TEST_F(QozSuccessLayerTest, TheVideoRewardPaysTheQuizRuleAndCountsTheVideo) {
    cashMode(true);
    // The two rules differ in their gold so that the amount tells which one was used: 70 comes
    // from the first, 20 would mean the second.
    addRows(ruleSql(4, "redPaper", 2, 1, 0, "startnum=1&addnum=1&removenum=0&gold=70") +
            ruleSql(2, "redPaper", 1, 1, 0, "startnum=1&addnum=1&removenum=0&gold=20"));
    at(7, 2);
    QozSuccessLayer* layer = open();
    testsupport::advance(0.25);
    QozSuccessCoinLayer* popup = coinPopup(layer);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isVideoMode());
    EXPECT_EQ(popup->getVideoGold(), 70);
    testsupport::advance(1.0);
    EXPECT_EQ(P::getUserGoldCoin(), 0);  // nothing without a tap

    testsupport::tap(popup->getChildByTag(CaiPassCoinPopup::kMainButtonTag));
    // The popup has to be the registered listener by now, or the end reported by videoEnds() would
    // not reach it.
    EXPECT_EQ(RewardVideoUtil::getInstance()->getDelegate(), static_cast<RewardVideoUtilDelegate*>(popup));
    const auto events = analytics.names();
    EXPECT_NE(std::find(events.begin(), events.end(), "Watch_thevideo_to_get_qozcaipassgold"), events.end());
    videoEnds(true);
    EXPECT_EQ(P::getUserGoldCoin(), 70);
    EXPECT_EQ(P::getWitchVideoCount(), 1);
    ASSERT_TRUE(waitForCoinEvents(1));
    EXPECT_EQ(coinEvents(), (std::vector<GoldcoinEventInfo>{{70, 2, 7, 1, "看图识物看视频奖励", ""}}));
}

TEST_F(QozSuccessLayerTest, AnUnfinishedVideoPaysNothingAndLeavingWithdrawsThePopup) {
    cashMode(true);
    addRows(ruleSql(4, "redPaper", 1, 1, 0));
    at(7, 1);
    QozSuccessLayer* layer = open();
    testsupport::advance(0.25);
    QozSuccessCoinLayer* popup = coinPopup(layer);
    ASSERT_TRUE(popup && popup->isVideoMode());
    testsupport::tap(popup->getChildByTag(CaiPassCoinPopup::kMainButtonTag));
    videoEnds(false);
    EXPECT_EQ(P::getUserGoldCoin(), 0);
    bool message = false;
    // The box hangs on the popup, not on the layer. If there were several, the last one would
    // decide the result.
    for (engine::Node* c : popup->getChildren())
        if (auto* box = dynamic_cast<PubPopWinLayer*>(c))
            message = box->getWinInfo().message == "视频没有观看完成";
    EXPECT_TRUE(message);

    // The player goes home with the video out: its late end reaches nobody.
    testsupport::tap(popup->getChildByTag(CaiPassCoinPopup::kMainButtonTag));
    EXPECT_EQ(RewardVideoUtil::getInstance()->getDelegate(), static_cast<RewardVideoUtilDelegate*>(popup));
    testsupport::show(engine::Scene::create());
    // The popup leaves with its scene, so it must no longer be the listener when the late end is
    // reported below.
    EXPECT_EQ(RewardVideoUtil::getInstance()->getDelegate(), nullptr);
    videoEnds(true);
    EXPECT_EQ(P::getUserGoldCoin(), 0);
}

TEST_F(QozSuccessLayerTest, TheAvatarOpensTheWalletHubOverTheQuiz) {
    cashMode(true);
    at(7, 1);
    QozSuccessLayer* layer = open();
    testsupport::tap(layer->getChildByTag(CaiPassScreen::kHeadTag));
    testsupport::frame();
    engine::Scene* top = runningScene();
    ASSERT_FALSE(top->getChildren().empty());
    EXPECT_NE(dynamic_cast<ExchangeHome*>(top->getChildren().at(0)), nullptr);
    // Two scenes on the stack mean that the wallet was pushed over the quiz and did not replace
    // it.
    EXPECT_EQ(engine::Director::getInstance()->getSceneStackSize(), 2u);
}

}  // namespace
}  // namespace quiztest
