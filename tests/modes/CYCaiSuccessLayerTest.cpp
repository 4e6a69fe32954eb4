#include <cstdlib>

#include "engine/base/Director.h"
#include "engine/ui/ScrollView.h"
#include "hub/QozMain.h"
#include "modes/CYCaiSuccessLayer.h"
#include "modes/CaiScreenEnv.h"
#include "modes/common/IdiomCard.h"
#include "modes/CYCaiSuccessCoinLayer.h"
#include "modes/common/CaiPassCoinPopup.h"
#include "support/Pixels.h"
#include "rewards/BannerAdapter.h"
#include "ui/common/PubCommentLayer.h"
#include "wallet/ExchangeHome.h"

namespace {

class CYCaiSuccessLayerTest : public caitest::CaiScreenTest, public CYCaiSuccessLayerDelegate {
protected:
    void SetUp() override {
        caitest::CaiScreenTest::SetUp();
        host.provide(HostActivityBridge::kClassName, "requestBanner", "(Ljava/lang/String;)V");
        host.provide(HostActivityBridge::kClassName, "hiddenBanner", "()V");
    }
    void cycaiSuccessLayerNextLevel() override {
        ++nexts;
        // The screen is gone before the listener hears of it.
        stillThere = childOf<CYCaiSuccessLayer>(screen) != nullptr;
    }
    // The pass screen of the level on a plain screen.
    CYCaiSuccessLayer* openPass(int level) {
        // Data comes before the screen: the model must hold the level when create() runs. The
        // listener is set before the layer is added, as a tap may follow right after.
        ChengyuCaiPlayManager* model = ChengyuCaiPlayManager::getInstance();
        model->initGameData();
        model->initCurrLevelData(level);
        showScreen();
        auto* layer = CYCaiSuccessLayer::create();
        layer->setDelegate(this);
        screen->addChild(layer, 3);
        testsupport::frame();
        return layer;
    }

    int nexts = 0;
    // Starts as true, so a callback that never comes cannot pass for a screen that was removed in
    // time.
    bool stillThere = true;
};

TEST_F(CYCaiSuccessLayerTest, TheTextIsTheDictionarysElseTheLevelsOwnPinyinAndDescription) {
    // The dictionary gets a row for level 1's idiom only. Level 2 finds none and falls back on the
    // pinyin and description of its own row, which gives two sections instead of four and no
    // leading line break.
    installLevels(
        "insert into chengyu_base (id, name, pinyin, derivation, explanation, example) values "
        "(4, '对牛弹琴', 'duì niú tán qín', '汉·牟融《理惑论》', '比喻对不懂道理的人讲道理。', "
        "'简直是对牛弹琴。');");
    struct Case {
        int level;
        std::string text;
    } cases[] = {
        {1,
         "\n【拼音】：duì niú tán qín\n\n【解释】：比喻对不懂道理的人讲道理。\n\n【出处】：汉·牟融《理惑论》"
         "\n\n【示例】:简直是对牛弹琴。"},
        {2, "【拼音】：huà shé tiān zú\n\n【解释】：比喻做了多余的事。"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        CYCaiSuccessLayer* layer = openPass(c.level);
        ASSERT_NE(layer->getInfoLabel(), nullptr);
        EXPECT_EQ(layer->getInfoLabel()->getString(), c.text);
        if (c.level == 1) testsupport::snapshot("cai_pass_cash_off");
    }
}

TEST_F(CYCaiSuccessLayerTest, TilesViewAndButtonsStandWhereTheCardSays) {
    installLevels();
    CYCaiSuccessLayer* layer = openPass(2);
    const float W = visible().width, H = visible().height;
    engine::Node* card = layer->getChildByTag(CaiPassScreen::kCardTag);
    ASSERT_NE(card, nullptr);
    const engine::Size bg = card->getContentSize();
    // The card's centre height; the positions of tiles, view, title and next button below are all
    // measured from it.
    const float bgY = 0.69f * H;
    EXPECT_EQ(card->getPosition(), engine::Vec2(W / 2, bgY));

    // Four tiles centred 0.1 tile widths right of the middle.
    float sum = 0, t = 0;
    // Averaging the four x positions checks where the row is centred without fixing the gap
    // between tiles. With tiles 100 wide the average must lie 10 to the right of the screen's
    // middle.
    for (int i = 0; i < 4; ++i) {
        engine::Node* tile = layer->getChildByTag(IdiomCard::kTileTagBase + i);
        ASSERT_NE(tile, nullptr);
        t = tile->getContentSize().width;
        EXPECT_NEAR(tile->getPositionY(), bgY + 0.095f * bg.height, 0.01f);
        sum += tile->getPositionX();
    }
    EXPECT_NEAR(sum / 4, W / 2 + 0.1f * t, 0.01f);

    engine::ScrollView* view = layer->getScrollView();
    ASSERT_NE(view, nullptr);
    EXPECT_NEAR(view->getViewSize().width, 0.76f * bg.width, 0.01f);
    EXPECT_NEAR(view->getViewSize().height, 0.45f * bg.height, 0.01f);
    // Half of 0.98 view widths left of the middle, so the view sits 0.01 of its width further
    // right than an exactly centred one.
    EXPECT_NEAR(view->getPositionX(), (W - 0.98f * view->getViewSize().width) / 2, 0.01f);
    EXPECT_NEAR(view->getPositionY(), bgY - 0.4f * bg.height, 0.01f);
    // A short text sits with its lower edge 0.75 of the free height above the view's bottom.
    engine::Label* text = layer->getInfoLabel();
    const float l = text->getContentSize().height, vh = view->getViewSize().height;
    // The placement checked next holds for a short text, so the test first makes sure that this
    // one fills less than half of the view.
    ASSERT_LT(l / vh, 0.5f);
    // Subtracting half the height turns the label's centre into its lower edge. In a view 200
    // high, a text 80 high leaves 120 free and its lower edge stands at 90.
    EXPECT_NEAR(text->getPositionY() - l / 2, 0.75f * (vh - l), 0.01f);

    auto* title = dynamic_cast<engine::Label*>(layer->getChildByTag(CaiPassScreen::kLevelTitleTag));
    EXPECT_EQ(title->getString(), "第2关");
    EXPECT_NEAR(title->getPositionY(), bgY + 0.22f * bg.height, 0.01f);
    engine::Node* next =
        testsupport::findByTags(layer, {CaiPassScreen::kMenuTag, CaiPassScreen::kNextItemTag});
    // The card's lower edge is half its height below its centre; the button stands another 0.4 of
    // its own height below that.
    EXPECT_NEAR(next->getPositionY(), bgY - 0.5f * bg.height - 0.4f * next->getContentSize().height, 0.01f);
}

TEST_F(CYCaiSuccessLayerTest, ALongTextStartsAtItsTopAndScrollsWithoutBouncing) {
    std::string longText;
    for (int i = 0; i < 40; ++i) longText += "比喻做了多余的事，非但无益，反而不合适。";
    // This idiom has no dictionary row, so the long description from the level itself becomes the
    // text.
    installDb(caitest::levelSql(1, "cai_01.png", "无此成语", "wú", longText) +
              caitest::wordsSql(caitest::elevenFillers()));
    CYCaiSuccessLayer* layer = openPass(1);
    engine::ScrollView* view = layer->getScrollView();
    const float l = layer->getInfoLabel()->getContentSize().height, vh = view->getViewSize().height;
    ASSERT_GT(l, vh);
    EXPECT_EQ(view->getContentSize().height, l);
    EXPECT_EQ(layer->getInfoLabel()->getPositionY(), l / 2);
    // The offset is negative and lines up both tops: a text 500 high in a view 200 high starts at
    // -300. An offset of 0 would show the end of the text first.
    EXPECT_EQ(view->getContentOffset().y, vh - l);
}

TEST_F(CYCaiSuccessLayerTest, CashModeOffShowsNoHeaderNoPopupsAndPutsHomeOnTheLeft) {
    // The comment rule covers level 1 from the start, so it is cash mode alone that keeps the
    // comment popup away here.
    installLevels(chaintest::ruleSql(2, "comment", 1, 1, 0));
    CYCaiSuccessLayer* layer = openPass(1);
    // One second is well past the delays at which cash mode opens its popups, so their absence is
    // not just a matter of looking too early.
    testsupport::advance(1.0);
    for (int tag : {CaiPassScreen::kHeadTag, CaiPassScreen::kCoinBgTag, CaiPassScreen::kBalanceTag,
                    CaiPassScreen::kCoinPopupTag, CaiPassScreen::kCommentTag})
        EXPECT_EQ(layer->getChildByTag(tag), nullptr) << tag;
    engine::Node* home =
        testsupport::findByTags(layer, {CaiPassScreen::kMenuTag, CaiPassScreen::kHomeItemTag});
    EXPECT_EQ(home->getPositionX(), 0.8f * home->getContentSize().width);
    EXPECT_EQ(effectCount("sound/pass.mp3"), 1);
    EXPECT_EQ(PubUserDefaultUtil::getUserGoldCoin(), 0);
}

// Level 12 is passed under three sets of rules. When both the comment and the enjoy rule select
// it, the comment popup wins; with the enjoy rule alone the same popup class opens with its enjoy
// flag set; with neither, just the coin popup comes.
TEST_F(CYCaiSuccessLayerTest, InCashModeTheCoinPopupOpensAfterAFifthAndTheCommentBeforeEnjoy) {
    struct Case {
        std::string rules;
        bool comment, enjoy;
    } cases[] = {
        {chaintest::ruleSql(2, "comment", 12, 0, 0) + chaintest::ruleSql(2, "enjoy", 12, 0, 0), true, false},
        {chaintest::ruleSql(2, "enjoy", 12, 0, 0), false, true},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rules);
        installLevels(c.rules);
        cashMode(true, "&open_banner=1");
        // Host calls are counted afresh for each case, so the banner must be asked for once and
        // hidden once per screen.
        host.clearCalls();
        CYCaiSuccessLayer* layer = openPass(12);
        EXPECT_EQ(host.count("requestBanner"), 1u);
        // Nothing may show at 0.15 seconds, the coin popup must be there at 0.25 and the comment
        // popup at 0.35.
        testsupport::advance(0.15);
        EXPECT_EQ(layer->getChildByTag(CaiPassScreen::kCoinPopupTag), nullptr);
        testsupport::advance(0.1);
        auto* popup =
            dynamic_cast<CYCaiSuccessCoinLayer*>(layer->getChildByTag(CaiPassScreen::kCoinPopupTag));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getLocalZOrder(), 3);
        EXPECT_EQ(popup->getDelegate(), static_cast<CYCaiSuccessCoinLayerDelegate*>(layer));
        // The coins fly to the balance label, so the popup's target must equal that label's
        // position.
        EXPECT_EQ(popup->getToPos(), layer->getChildByTag(CaiPassScreen::kBalanceTag)->getPosition());
        testsupport::advance(0.1);
        auto* comment = dynamic_cast<PubCommentLayer*>(layer->getChildByTag(CaiPassScreen::kCommentTag));
        ASSERT_EQ(comment != nullptr, c.comment || c.enjoy);
        if (comment) {
            EXPECT_EQ(comment->getIsEnjoy(), c.enjoy);
        }

        // The popup pays 10 and the balance follows.
        auto* balance = dynamic_cast<engine::Label*>(layer->getChildByTag(CaiPassScreen::kBalanceTag));
        EXPECT_EQ(balance->getString(), std::to_string(PubUserDefaultUtil::getUserGoldCoin()));
        EXPECT_GE(PubUserDefaultUtil::getUserGoldCoin(), 10);
        screen->removeChild(layer);
        EXPECT_EQ(host.count("hiddenBanner"), 1u);
        // The balance outlives the screen; emptied here, it cannot satisfy the check for 10 coins
        // in the next case.
        PubUserDefaultUtil::addUserGoldCoin(-PubUserDefaultUtil::getUserGoldCoin());
    }
}

TEST_F(CYCaiSuccessLayerTest, TheCoinPopupsCardHidesTheNextButtonBeneathItsPlainCaption) {
    installLevels(chaintest::ruleSql(2, "redPaper", 2, 0, 0, "startnum=1&addnum=1&removenum=0&gold=120"));
    cashMode(true, "&max_videocount=5");
    CYCaiSuccessLayer* layer = openPass(2);
    testsupport::advance(0.3);
    auto* popup = dynamic_cast<CYCaiSuccessCoinLayer*>(layer->getChildByTag(CaiPassScreen::kCoinPopupTag));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isVideoMode());
    ASSERT_NE(popup->getChildByTag(CaiPassCoinPopup::kPlainButtonTag), nullptr);
    // Covered: the screen looks the same with the button behind and without it.
    engine::Node* next = testsupport::findByTags(layer, {CaiPassScreen::kMenuTag, CaiPassScreen::kNextItemTag});
    ASSERT_NE(next, nullptr);
    const engine::Rect box(next->getParent()->convertToWorldSpace(next->getBoundingBox().origin),
                           next->getBoundingBox().size);
    const auto with = testsupport::PixelImage::renderRunningScene();
    next->setVisible(false);
    const auto without = testsupport::PixelImage::renderRunningScene();
    next->setVisible(true);
    int shown = 0;
    for (float y = box.getMinY(); y < box.getMaxY(); y += 2)
        for (float x = box.getMinX(); x < box.getMaxX(); x += 2) {
            const engine::Color4B a = with.atPoint(x, y), b = without.atPoint(x, y);
            shown += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 6;
        }
    EXPECT_EQ(shown, 0);
}

TEST_F(CYCaiSuccessLayerTest, TheCashButtonFollowsItsSwitchAndTheWalletButtonsNeedCashModeAtTheTap) {
    installLevels();
    // No first start is stored: elapsed time counts as 0.
    struct Case {
        const char* timer;
        bool shown;
    } cases[] = {{"-1", true}, {"0", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timer);
        cashMode(true, std::string("&open_cash_timer=") + c.timer);
        CYCaiSuccessLayer* pass = openPass(1);
        engine::Node* cashButton =
            testsupport::findByTags(pass, {CaiPassScreen::kCoinBgTag, CaiPassScreen::kCashTag});
        ASSERT_NE(cashButton, nullptr);
        EXPECT_EQ(cashButton->isVisible(), c.shown);
    }
    cashMode(true, "&open_cash_timer=-1");
    CYCaiSuccessLayer* layer = openPass(1);
    testsupport::snapshot("cai_pass_cash_on");
    ASSERT_NE(testsupport::findByTags(layer, {CaiPassScreen::kHeadTag, CaiPassScreen::kHeadImageTag}),
              nullptr);
    engine::Node* home =
        testsupport::findByTags(layer, {CaiPassScreen::kMenuTag, CaiPassScreen::kHomeItemTag});
    EXPECT_EQ(home->getPositionX(), visible().width - 0.8f * home->getContentSize().width);

    layer->removeChildByTag(CaiPassScreen::kCoinPopupTag);
    engine::Node* head = layer->getChildByTag(CaiPassScreen::kHeadTag);
    engine::Node* cash = testsupport::findByTags(layer, {CaiPassScreen::kCoinBgTag, CaiPassScreen::kCashTag});
    engine::AudioEngine::getInstance()->clearRecord();
    cashMode(false);
    testsupport::tap(head);
    testsupport::tap(cash);
    testsupport::frame();
    EXPECT_TRUE(playedEffects().empty());
    EXPECT_EQ(engine::Director::getInstance()->getSceneStackSize(), 1u);
    cashMode(true, "&open_cash_timer=-1");
    for (engine::Node* button : {head, cash}) {
        SCOPED_TRACE(button == head ? "head" : "cash");
        engine::AudioEngine::getInstance()->clearRecord();
        testsupport::tap(button);
        EXPECT_EQ(effectCount("sound/onclick.mp3"), 1);
        testsupport::frame();
        engine::Scene* top = engine::Director::getInstance()->getRunningScene();
        ASSERT_FALSE(top->getChildren().empty());
        EXPECT_NE(dynamic_cast<ExchangeHome*>(top->getChildren().at(0)), nullptr);
        engine::Director::getInstance()->popScene();
        testsupport::frame();
    }
}

TEST_F(CYCaiSuccessLayerTest, HomeRaisesTheStoredLevelOnlyFromTheTop) {
    installLevels();
    struct Case {
        int level, stored, after;
        // Level 3 passed with 7 stored leaves 7 and sends nothing; level 2 passed with 2 stored
        // raises it to 3 and sends one request.
        size_t requests;
    } cases[] = {{3, 7, 7, 0}, {2, 2, 3, 1}};
    // Requests add up over the cases, so the expected total is carried along: 0 after the first, 1
    // after the second.
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        PubUserDefaultUtil::setUserCaiLevelID(c.stored);
        CYCaiSuccessLayer* layer = openPass(c.level);
        // Two taps before the hub takes over store and send once.
        layer->touchToHome();
        layer->touchToHome();
        testsupport::frame();
        EXPECT_EQ(PubUserDefaultUtil::getUserCaiLevelID(), c.after);
        sent += c.requests;
        if (c.requests) {
            ASSERT_TRUE(waitForTagged("saveUserLevel", sent));
        }
        // An exact count after the wait also catches a second request caused by the double tap.
        EXPECT_EQ(requestsTagged("saveUserLevel"), sent);
        EXPECT_NE(dynamic_cast<QozMain*>(runningScene()->getChildren()[0]), nullptr);
    }
}

// The coin popup's payment stores the next level before its coins; next then adds nothing.
TEST_F(CYCaiSuccessLayerTest, ThePaymentStoresTheNextLevelAndNextAddsNothing) {
    installLevels();
    cashMode(true);
    PubUserDefaultUtil::setUserCaiLevelID(2);
    openPass(2);
    testsupport::advance(0.25);
    EXPECT_EQ(PubUserDefaultUtil::getUserCaiLevelID(), 2);
    testsupport::advance(0.1);
    EXPECT_EQ(PubUserDefaultUtil::getUserGoldCoin(), 10);
    EXPECT_EQ(PubUserDefaultUtil::getUserCaiLevelID(), 3);
    ASSERT_TRUE(waitForTagged("saveUserLevel", 1));
    const auto requests = http->requests();
    EXPECT_EQ(requests.back().tag, "saveUserLevel");
    EXPECT_EQ(requests[requests.size() - 2].tag, "saveGoldCoin");
    ChengyuCaiPlayManager::getInstance()->initNextLevelData();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(PubUserDefaultUtil::getUserCaiLevelID(), 3);
    EXPECT_EQ(requestsTagged("saveUserLevel"), 1u);
}

TEST_F(CYCaiSuccessLayerTest, NextRemovesTheScreenAndThenTellsTheListenerOnce) {
    installLevels();
    CYCaiSuccessLayer* layer = openPass(1);
    // The tap goes to the real menu item, so the path from button to listener is covered. The
    // listener records whether the layer was still a child when it was told.
    testsupport::tap(testsupport::findByTags(layer, {CaiPassScreen::kMenuTag, CaiPassScreen::kNextItemTag}));
    EXPECT_EQ(nexts, 1);
    EXPECT_FALSE(stillThere);
    EXPECT_EQ(childOf<CYCaiSuccessLayer>(screen), nullptr);
}

}  // namespace
