#include <functional>

#include "engine/platform/FileUtils.h"
#include "engine/render/ImageCache.h"
#include "engine/ui/ScrollView.h"
#include "modes/CYJLCoinLayer.h"
#include "modes/CYJLExplainLayer.h"
#include "modes/CYJLGradeAwardLayer.h"
#include "modes/ChainScreenEnv.h"
#include "modes/JLRedPaperLayer.h"
#include "modes/common/CYJLGradeLayer.h"
#include "modes/common/CoinShower.h"
#include "modes/common/IdiomCard.h"
#include "wallet/WxShareLayer.h"

using chaintest::idiomSql;

namespace {

class ChainPopupsTest : public chaintest::ChainScreenTest,
                        public JLRedPaperLayerDelegate,
                        public CYJLGradeAwardLayerDelegate,
                        public CYJLGradeLayerDelegate {
protected:
    void SetUp() override {
        chaintest::ChainScreenTest::SetUp();
        // Two levels plus one red paper rule for the chain game (type 1). The gold=120 in its
        // parameters is the amount the red paper tests expect to be paid.
        installDb(chaintest::twoLevels() +
                  chaintest::ruleSql(1, "redPaper", 1, 1, 0, "startnum=1&addnum=1&removenum=0&gold=120"));
        // Comes after installDb, because it rewrites rows of the app_config table that installDb
        // creates.
        cashMode(true);
        ChengyuJLPlayManager::getInstance()->initGameData();
        // Level 4 lies beyond the two levels in the database. The number is kept all the same and
        // comes back as the levelid of the red paper's coin event.
        ChengyuJLPlayManager::getInstance()->initCurrLevelData(4);
        showScreen();
    }
    void jlredPaperLayerReceive() override { ++received; }
    void cyjlgradeAwardLayerGainSuccess(int gold) override { gains.push_back(gold); }
    void cyjlgradeAwardLayerGainClose() override { ++closes; }
    void cyjlgradeLayerPlayagain() override { choices.push_back("again"); }
    void cyjlgradeLayerContine() override { choices.push_back("continue"); }

    // Counts the children whose tag lies in the twenty values from kCoinTagBase on, so base + 19
    // still counts and base + 20 does not. Each comparison adds 0 or 1.
    size_t coinsFlying(engine::Node* popup) const {
        size_t n = 0;
        for (engine::Node* c : popup->getChildren())
            n += c->getTag() >= CoinShower::kCoinTagBase && c->getTag() < CoinShower::kCoinTagBase + 20;
        return n;
    }
    // Builds a grade reward popup worth gold coins; video 1 makes it ask for a video first, 0 lets
    // it pay at the tap. The beginnum of 11 is the number that the coin event reports as its
    // levelid.
    CYJLGradeAwardLayer* award(int gold, int video) {
        GradeInfo g;
        g.id = 2;
        g.gold_coin = gold;
        g.watch_video = video;
        g.beginnum = 11;
        auto* layer = new CYJLGradeAwardLayer();
        // EXPECT rather than ASSERT, since a fatal gtest assertion returns without a value and
        // does not compile in a function that returns a pointer.
        EXPECT_TRUE(layer->init());
        layer->autorelease();
        layer->setDelegate(this);
        // The delegate and the grade are in place before createInfoUI builds the content from
        // them.
        layer->setGadeInfo(g);
        layer->createInfoUI();
        screen->addChild(layer, 3);
        return layer;
    }

    int received = 0;
    int closes = 0;
    // Amounts in the order they were reported, so a double payment shows as a second entry and not
    // just as a larger sum.
    std::vector<int> gains;
    std::vector<std::string> choices;
};

TEST_F(ChainPopupsTest, WithoutItsLastCoinsPictureTheCoinPopupStillCloses) {
    // A broken picture found before the real one: that group's coins cannot be made.
    const std::string masked = dir.path() + "masked/";
    auto* files = engine::FileUtils::getInstance();
    ASSERT_TRUE(files->createDirectory(masked));
    ASSERT_TRUE(files->writeStringToFile("not a picture", masked + "public_coin_side_3.png"));
    files->setSearchPaths({masked});
    engine::ImageCache::destroyInstance();
    auto* layer = CYJLCoinLayer::create();
    screen->addChild(layer, 3);
    layer->doLuckyCoinAnimi(engine::Vec2(100, 1500));
    testsupport::frame();
    EXPECT_EQ(coinsFlying(layer), 15u);
    testsupport::advance(2.1);
    EXPECT_EQ(screen->getChildrenCount(), 0u) << "a popup left open swallows every touch";
}

// Two moments are told apart: after 1.5 s the coins are gone while the popup still hangs on the
// screen, and at 2.0 s the popup itself has left.
TEST_F(ChainPopupsTest, TheCoinPopupShowersTwentyCoinsAndClosesAfterTwoSeconds) {
    auto* layer = CYJLCoinLayer::create();
    layer->doLuckyCoinAnimi(engine::Vec2(100, 1500));
    screen->addChild(layer, 3);
    testsupport::frame();
    EXPECT_EQ(coinsFlying(layer), 20u);
    auto* amount = dynamic_cast<engine::Label*>(layer->getChildByTag(CYJLCoinLayer::kAmountTag));
    EXPECT_EQ(amount->getString(), "+18金币");
    testsupport::advance(1.5);
    EXPECT_EQ(coinsFlying(layer), 0u);
    EXPECT_EQ(layer->getParent(), screen);
    testsupport::advance(0.5);
    EXPECT_EQ(screen->getChildrenCount(), 0u);
}

// Takes one popup through an unfinished video, a finished one and a further tap after payment.
// Only the finished video may change the balance, the listener count and the video count.
TEST_F(ChainPopupsTest, TheRedPaperPaysOnceForAFinishedVideo) {
    auto* layer = JLRedPaperLayer::create();
    layer->setDelegate(this);
    layer->setToPos(engine::Vec2(200, 1500));
    screen->addChild(layer, 3);
    testsupport::frame();
    EXPECT_EQ(layer->getGold(), 120);
    engine::Node* videoButton = layer->getChildByTag(JLRedPaperLayer::kVideoTag);

    // An unfinished video pays nothing; the popup stays and can be tapped again.
    testsupport::tap(videoButton);
    // The tap has registered the popup with the video service. The cast yields the address of its
    // delegate base, which is the pointer the service holds.
    EXPECT_EQ(RewardVideoUtil::getInstance()->getDelegate(), static_cast<RewardVideoUtilDelegate*>(layer));
    videoEnds(false);
    EXPECT_EQ(messageOn(layer), "视频没有观看完成");
    EXPECT_EQ(PubUserDefaultUtil::getUserGoldCoin(), 0);
    layer->removeChildByTag(-1);
    // Takes the message box away before the next tap. The loop stops right after the removal,
    // because going on through a child list that has just changed could use a stale iterator.
    for (engine::Node* c : layer->getChildren())
        if (dynamic_cast<PubPopWinLayer*>(c)) {
            layer->removeChild(c);
            break;
        }

    testsupport::tap(videoButton);
    testsupport::tap(videoButton);  // a second tap while the video is out asks for nothing
    videoEnds(true);
    EXPECT_EQ(PubUserDefaultUtil::getUserGoldCoin(), 120);
    EXPECT_EQ(received, 1);
    EXPECT_EQ(PubUserDefaultUtil::getWitchVideoCount(), 1);
    // The event travels on the transport's own thread. The fatal assertion also guards the next
    // line, as back() on an empty vector is undefined.
    ASSERT_TRUE(waitForCoinEvents(1));
    // 120 coins on level 4, level type 1 for the chain game, event 1.
    EXPECT_EQ(coinEvents().back(), (GoldcoinEventInfo{120, 4, 1, 1, "成语接龙看视频奖励", ""}));

    // Paid: the button asks for no second video while the coins fly.
    testsupport::tap(videoButton);
    // Reports a finished video that was never asked for; the balance has to stay at 120 and the
    // listener at one call.
    videoEnds(true);
    EXPECT_EQ(PubUserDefaultUtil::getUserGoldCoin(), 120);
    EXPECT_EQ(received, 1);
    // Once the coins have landed the popup is gone and has withdrawn from the video service, so no
    // later report can reach a dead layer.
    testsupport::advance(2.0);
    EXPECT_EQ(screen->getChildrenCount(), 0u);
    EXPECT_EQ(RewardVideoUtil::getInstance()->getDelegate(), nullptr);
    EXPECT_EQ(coinEvents().size(), 1u);
}

// Giving up closes within a quarter of a second, with no shower, no callback and no change to the
// balance.
TEST_F(ChainPopupsTest, GivingUpTheRedPaperClosesWithoutCoins) {
    auto* layer = JLRedPaperLayer::create();
    layer->setDelegate(this);
    screen->addChild(layer, 3);
    testsupport::frame();
    testsupport::snapshot("chain_red_paper_popup");
    testsupport::tap(layer->getChildByTag(JLRedPaperLayer::kGiveUpTag));
    testsupport::advance(0.25);
    EXPECT_EQ(screen->getChildrenCount(), 0u);
    EXPECT_EQ(received, 0);
    EXPECT_EQ(PubUserDefaultUtil::getUserGoldCoin(), 0);
}

// Both ways to the reward run in one test on the same store. The balance and the video count carry
// over from the first case, so each case measures its change against the values taken before its
// popup opened.
TEST_F(ChainPopupsTest, TheGradeRewardPaysOnceDirectlyOrForAVideo) {
    struct Case {
        int video;
        const char* name;
        int videosCounted;
    };
    // Running total of expected events: recorded requests pile up over both cases, so the first
    // waits for one and the second for two.
    size_t events = 0;
    for (const Case& c : {Case{0, "晋级奖励", 0}, Case{1, "看视频获得晋级奖励", 1}}) {
        SCOPED_TRACE(c.name);
        gains.clear();
        const int before = PubUserDefaultUtil::getUserGoldCoin();
        const int videos = PubUserDefaultUtil::getWitchVideoCount();
        CYJLGradeAwardLayer* layer = award(200, c.video);
        testsupport::frame();
        if (c.video) testsupport::snapshot("chain_grade_reward");
        engine::Node* receive = layer->getChildByTag(CYJLGradeAwardLayer::kReceiveTag);
        testsupport::tap(receive);
        if (c.video) videoEnds(true);
        testsupport::tap(receive);  // a second tap pays nothing more
        // Plays a second video to its end as well, so the reward could be paid twice if the popup
        // still listened.
        if (c.video) videoEnds(true);
        EXPECT_EQ(PubUserDefaultUtil::getUserGoldCoin(), before + 200);
        // The braces make a vector with the single element 200, not one of 200 elements.
        EXPECT_EQ(gains, std::vector<int>{200});
        EXPECT_EQ(PubUserDefaultUtil::getWitchVideoCount() - videos, c.videosCounted);
        ASSERT_TRUE(waitForCoinEvents(++events));
        // Both ways share event 5 and level 11; only the name tells a direct reward from one
        // earned by video.
        EXPECT_EQ(coinEvents().back(), (GoldcoinEventInfo{200, 11, 1, 5, c.name, ""}));
        testsupport::advance(0.25);
        EXPECT_EQ(screen->getChildrenCount(), 0u);
    }
    // An exact count, since the waits above are content with at least that many events.
    EXPECT_EQ(coinEvents().size(), 2u);
}

// A broken-off video must leave the popup usable, so the close button is tried after it and not on
// a fresh popup.
TEST_F(ChainPopupsTest, ClosingTheGradeRewardTellsTheListenerAndPaysNothing) {
    CYJLGradeAwardLayer* layer = award(200, 1);
    testsupport::frame();
    testsupport::tap(layer->getChildByTag(CYJLGradeAwardLayer::kReceiveTag));
    videoEnds(false);
    EXPECT_EQ(messageOn(layer), "视频没有观看完成");
    for (engine::Node* c : layer->getChildren())
        if (dynamic_cast<PubPopWinLayer*>(c)) {
            layer->removeChild(c);
            break;
        }
    testsupport::tap(layer->getChildByTag(CYJLGradeAwardLayer::kCloseTag));
    // Checked before any time passes: the listener hears of the closing at the tap, while the
    // popup may take up to 0.25 s more to leave.
    EXPECT_EQ(closes, 1);
    testsupport::advance(0.25);
    EXPECT_EQ(screen->getChildrenCount(), 0u);
    EXPECT_EQ(PubUserDefaultUtil::getUserGoldCoin(), 0);
    EXPECT_TRUE(gains.empty());
}

// The click sound serves as the probe. A tap the button accepts adds one play, and a tap it
// ignores adds none, so the count must stay at before + 1 through all later taps.
TEST_F(ChainPopupsTest, PayingButtonsStaySilentWhileTheirVideoIsOutAndOnceTheyPaid) {
    const std::string click = "sound/onclick.mp3";
    struct Case {
        const char* name;
        // Opens the popup and returns its paying button. It runs inside the loop, so just one
        // popup is on the screen at a time.
        std::function<engine::Node*()> open;
        bool video;
    };
    const std::vector<Case> cases = {
        {"red paper",
         [this]() -> engine::Node* {
             auto* layer = JLRedPaperLayer::create();
             layer->setDelegate(this);
             screen->addChild(layer, 3);
             return layer->getChildByTag(JLRedPaperLayer::kVideoTag);
         },
         true},
        {"grade reward by video",
         [this]() { return award(200, 1)->getChildByTag(CYJLGradeAwardLayer::kReceiveTag); }, true},
        {"grade reward direct",
         [this]() { return award(200, 0)->getChildByTag(CYJLGradeAwardLayer::kReceiveTag); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Node* button = c.open();
        testsupport::frame();
        // Effects are not cleared between the cases, so each one compares with the count at its
        // own start.
        const int before = effectCount(click);
        testsupport::tap(button);
        EXPECT_EQ(effectCount(click), before + 1);
        if (c.video) {
            testsupport::tap(button);  // the video is out
            EXPECT_EQ(effectCount(click), before + 1);
            videoEnds(true);
        }
        testsupport::tap(button);  // paid
        EXPECT_EQ(effectCount(click), before + 1);
        // Long enough for the slowest of the three, the red paper, which needs two seconds for its
        // coins.
        testsupport::advance(2.5);
        EXPECT_EQ(screen->getChildrenCount(), 0u);
    }
}

// Each case lists the texts, the visible button and the answer the listener gets: replay after all
// levels are passed, continue after a mere promotion.
TEST_F(ChainPopupsTest, TheGradePopupShowsItsCaseAndHandsTheChoiceBackAfterLeaving) {
    struct Case {
        bool allPass;
        const char* first;
        const char* second;
        const char* share;
        int button;
        const char* choice;
    };
    const Case cases[] = {
        {true, "您过关斩将\n\n击败了全国99.99%玩家", "完美通关！", "我已经通关了\n跟我一起玩智趣方舟吧",
         CYJLGradeLayer::kReplayTag, "again"},
        {false, "您已经普级到", "级别3 ", "我晋级为【】\n跟我一起玩智趣方舟吧", CYJLGradeLayer::kContinueTag,
         "continue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        choices.clear();
        // Drops the sounds of the case before, so that the list below holds this popup's single
        // fanfare.
        engine::AudioEngine::getInstance()->clearRecord();
        auto* layer = new CYJLGradeLayer();
        ASSERT_TRUE(layer->init());
        layer->autorelease();
        layer->setDelegate(this);
        layer->setIsAllPass(c.allPass);
        GradeInfo g;
        // The grade name stays empty, which is why the second line ends in a blank and the share
        // text has nothing between its brackets.
        g.grade = 3;
        layer->setGadeInfo(g);  // an empty grade name still shows the number and the blank
        layer->createInfoUI();
        screen->addChild(layer, 3);
        testsupport::frame();
        EXPECT_EQ(playedEffects(), std::vector<std::string>{"sound/gradeup.mp3"});
        EXPECT_EQ(
            dynamic_cast<engine::Label*>(layer->getChildByTag(CYJLGradeLayer::kFirstLineTag))->getString(),
            c.first);
        EXPECT_EQ(
            dynamic_cast<engine::Label*>(layer->getChildByTag(CYJLGradeLayer::kSecondLineTag))->getString(),
            c.second);
        EXPECT_EQ(layer->getShareText(), c.share);
        engine::Node* menu = layer->getChildByTag(CYJLGradeLayer::kMenuTag);
        EXPECT_TRUE(menu->getChildByTag(CYJLGradeLayer::kShareTag)->isVisible());
        // Replay and continue exclude each other, whereas share is visible in both cases.
        EXPECT_EQ(menu->getChildByTag(CYJLGradeLayer::kReplayTag)->isVisible(), c.allPass);
        EXPECT_EQ(menu->getChildByTag(CYJLGradeLayer::kContinueTag)->isVisible(), !c.allPass);
        // Sharing keeps the popup and composes the picture with its text.
        testsupport::tap(menu->getChildByTag(CYJLGradeLayer::kShareTag));
        auto* share = dynamic_cast<WxShareLayer*>(layer->getChildByTag(CYJLGradeLayer::kShareLayerTag));
        ASSERT_NE(share, nullptr);
        EXPECT_EQ(share->getLocalZOrder(), 3);
        // The text label sits two levels down, inside the card on the picture.
        auto* body = dynamic_cast<engine::Label*>(testsupport::findByTags(
            share, {WxShareLayer::kPictureTag, WxShareLayer::kCardTag, WxShareLayer::kBodyTag}));
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->getString(), c.share);
        // Takes the share layer away, so the popup's own buttons can be tapped again.
        share->removeFromParent();
        testsupport::tap(menu->getChildByTag(c.button));
        EXPECT_EQ(choices, std::vector<std::string>{c.choice});
        // No time is advanced after the tap: the popup has already left when the choice arrives.
        EXPECT_EQ(screen->getChildrenCount(), 0u);
    }
}

// Checks first where the text comes from, then how texts of three heights are placed in the scroll
// view. One item serves all cases and only its description changes.
TEST_F(ChainPopupsTest, TheExplanationComesFromTheLevelOrTheDictionaryAndFitsItsView) {
    addRows(
        "insert into chengyu_base (id, name, pinyin, derivation, explanation, example) values "
        "(5, '三心二意', 'sān xīn èr yì', '元·关汉卿《救风尘》', '又想这样又想那样，犹豫不定。', "
        "'学习不能三心二意。');");
    ChengyuLevelItemInfo item;
    item.name = "三心二意";
    item.name_split = "三|心|二|意";
    const std::string dictionary =
        "\n【拼音】：sān xīn èr yì\n\n【解释】：又想这样又想那样，犹豫不定。\n\n【出处】：元·关汉卿《救风尘》"
        "\n\n【示例】:学习不能三心二意。";
    // An empty level text falls back to the dictionary entry, a level text of its own wins over
    // it, and an idiom found in neither gives an empty string.
    EXPECT_EQ(IdiomCard::explanationFor(item.name, ""), dictionary);
    EXPECT_EQ(IdiomCard::explanationFor(item.name, "自己的说明"), "自己的说明");
    EXPECT_EQ(IdiomCard::explanationFor("没有这条", ""), "");

    struct Case {
        std::string text;
        const char* fit;  // "short", "middle", "long"
    };
    std::string longText, middleText;
    for (int i = 0; i < 40; ++i) longText += "很长的一行说明文字。\n";
    for (int i = 0; i < 6; ++i) middleText += "中等长度的说明。\n";
    const Case cases[] = {{"短", "short"}, {middleText, "middle"}, {longText, "long"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fit);
        // Set anew in each round, which also undoes the emptying done by the middle case.
        item.chenyu_descr = c.text;
        auto* layer = CYJLExplainLayer::create();
        layer->contentCreate(item);
        screen->addChild(layer, 3);
        testsupport::frame();
        engine::ScrollView* view = layer->getScrollView();
        ASSERT_NE(view, nullptr);
        auto* label = view->getContainer()->getChildByTag(IdiomCard::kTextTag);
        const float h = label->getContentSize().height, vh = view->getViewSize().height;
        const std::string fit = c.fit;
        if (fit == "long") {
            ASSERT_GT(h, vh);
            EXPECT_FLOAT_EQ(view->getContentSize().height, h);
            // A text of 1000 in a view of 400 gives an offset of -600: the content hangs 600 below
            // the view and its upper edge meets the upper edge of the view.
            EXPECT_FLOAT_EQ(view->getContentOffset().y, vh - h);  // the top shows
            EXPECT_FLOAT_EQ(label->getPositionY(), h / 2);
        } else {
            ASSERT_LE(h, vh);
            // Factor 1 centres the text and 1.5 lifts it. In a view of 400, a text of 300 stands
            // at 150 + 50 = 200, the middle, while one of 100 stands at 50 + 1.5 * 150 = 275.
            const float f = fit == "short" ? 1.5f : 1.0f;
            // Makes sure the sample really falls on its side of the half-view limit, as the font
            // decides its height.
            EXPECT_EQ(h / vh < 0.5f, fit == "short");
            EXPECT_FLOAT_EQ(label->getPositionY(), h / 2 + f * (vh - h) / 2);
            EXPECT_FLOAT_EQ(view->getContentOffset().y, 0);
        }
        // Four tiles, 1.2 tile widths apart, the first at W/2 - 1.7 tile widths.
        engine::Node* tile = layer->getChildByTag(IdiomCard::kTileTagBase);
        ASSERT_NE(tile, nullptr);
        const float tw = tile->getContentSize().width;
        EXPECT_FLOAT_EQ(tile->getPositionX(), visible().width / 2 - 1.7f * tw);
        // The fourth tile lies three steps on: -1.7 + 3 * 1.2 = 1.9 tile widths from the middle.
        EXPECT_FLOAT_EQ(layer->getChildByTag(IdiomCard::kTileTagBase + 3)->getPositionX(),
                        visible().width / 2 + 1.9f * tw);
        // Swaps in a popup with the dictionary text for the picture. layer then points at the new
        // one, so the closing tap below reaches the popup that is shown.
        if (fit == "middle") {
            item.chenyu_descr = "";
            auto* dict = CYJLExplainLayer::create();
            dict->contentCreate(item);
            layer->removeFromParent();
            screen->addChild(dict, 3);
            testsupport::frame();
            testsupport::snapshot("chain_explanation");
            layer = dict;
        }
        testsupport::tap(
            testsupport::findByTags(layer, {CYJLExplainLayer::kMenuTag, CYJLExplainLayer::kLearnedTag}));
        testsupport::advance(0.25);
        EXPECT_EQ(screen->getChildrenCount(), 0u);
    }
}

}  // namespace
