/*
 * Drives the quiz screen by taps and checks its layout, its answers and what it leaves behind in
 * stored levels, requests, coin events and service listeners. A test puts media files and rule
 * rows in place, opens a category at a level, then solves or taps and lets scene time pass before
 * looking at the result. The quiz shares its board with the picture idiom, so several tests also
 * watch that the idiom's guide, level and all-passed state stay as they were while the hint count
 * is used by both.
 */
#include "engine/platform/Analytics.h"
#include "hub/QuizTestEnv.h"
#include "modes/common/CYJLGradeLayer.h"
#include "rewards/InterstitialUtil.h"

namespace quiztest {
namespace {

using P = PubUserDefaultUtil;

class QozCaiPlayTest : public QuizTest {
protected:
    // The expected positions are multiples of this picture's size, so the tests follow the artwork
    // instead of fixed numbers.
    static engine::Size box() {
        auto* probe = engine::Sprite::create("caiplay_box_white.png");
        return probe ? probe->getContentSize() : engine::Size::ZERO;
    }
    // The pass screen is not there at once after the last piece, hence the 0.6 seconds before it
    // is looked up. A failed ASSERT ends this helper but not the calling test, so callers check
    // for themselves what they need next.
    void passAndTakeNext() {
        solve();
        testsupport::advance(0.6);
        ASSERT_NE(passScreen(), nullptr);
        testsupport::tap(
            testsupport::findByTags(passScreen(), {CaiPassScreen::kMenuTag, CaiPassScreen::kNextItemTag}));
        settle();
    }
    // Found by type among the direct children; null while the popup is not up.
    CYJLGradeLayer* allPassedPopup() const {
        for (engine::Node* n : play->getChildren())
            if (auto* g = dynamic_cast<CYJLGradeLayer*>(n)) return g;
        return nullptr;
    }
};

TEST_F(QozCaiPlayTest, CentresTheRowForEveryAnswerLength) {
    const float w = box().width, W = visible().width;
    for (int level : {1, 2, 3}) {
        // Levels 1, 2 and 3 of category 10 have answers of 1, 2 and 6 pieces.
        const int n = level == 3 ? 6 : level;
        SCOPED_TRACE(n);
        openQuiz(10, level);
        ASSERT_EQ(play->answerCount(), n);
        for (int i = 0; i < n; ++i) {
            // Each box has a slot 1.5 w wide and stands in its middle, and the width left over is
            // split evenly. With w = 100, W = 750 and two boxes the row is 300 wide, the margin
            // 225, and the boxes stand at 300 and 450. The casts drop the fraction, so the two
            // outer positions together may fall short of W by almost 2, which is the tolerance
            // used below.
            const float x =
                static_cast<float>(static_cast<int>(1.5f * w * i + 0.75f * w + (W - 1.5f * w * n) / 2));
            EXPECT_FLOAT_EQ(play->answerBox(i)->getPositionX(), x) << i;
            EXPECT_FLOAT_EQ(play->answerBox(i)->getPositionY(),
                            static_cast<float>(static_cast<int>(0.55f * visible().height)));
        }
        // Symmetric about the centre line.
        EXPECT_NEAR(play->answerBox(0)->getPositionX() + play->answerBox(n - 1)->getPositionX(), W, 2.0f);
        if (n == 6) testsupport::snapshot("quiz_six_boxes");
    }
}

TEST_F(QozCaiPlayTest, APresentPictureSetsTheRowUnderItsFrame) {
    // The file has to be in place before the quiz opens; the row then hangs from the frame's lower
    // edge instead of standing at 0.55 of the screen height.
    putFile("qoz/pics/", "p1.png", pictureBytes);
    openQuiz(7);
    engine::Node* frame = view(QuizMedia::kFrameTag);
    ASSERT_TRUE(frame && frame->isVisible());
    EXPECT_FLOAT_EQ(
        play->answerBox(0)->getPositionY(),
        static_cast<float>(static_cast<int>(frame->getBoundingBox().getMinY() - 0.9f * box().height)));
    EXPECT_NEAR(frame->getContentSize().height, 1.1f * 0.28f * visible().height, 0.01f);
    testsupport::snapshot("quiz_picture");
}

TEST_F(QozCaiPlayTest, TitlesTheCategoryAndNeverPointsTheWay) {
    putFile("qoz/pics/", "p1.png", pictureBytes);
    openQuiz(7);
    auto* title = dynamic_cast<engine::Label*>(play->getChildByTag(CaiPlayBoard::kTitleTag));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "看图识物");
    auto* level = dynamic_cast<engine::Label*>(play->getChildByTag(CaiPlayBoard::kLevelLabelTag));
    EXPECT_EQ(level->getString(), "第1关");
    EXPECT_EQ(play->getChildByTag(CaiPlayBoard::kGuideTag), nullptr);
    // A wrong full answer: red, sound 4, still no pointer.
    for (int i = 0; i < CaiPlayBoard::kCandidates && play->answerBox(1)->getWordText().empty(); ++i) {
        // Both right pieces are skipped, so each piece tapped is wrong, and the loop ends once the
        // second box is filled. Hidden candidates cannot be chosen and are passed over.
        CaiBoxControlButton* c = play->candidateBox(i);
        if (c && c->isVisible() && c->getWordText() != "熊" && c->getWordText() != "猫") testsupport::tap(c);
    }
    EXPECT_TRUE(play->getIsShowError());
    EXPECT_EQ(playedEffects().back(), "sound/onError.mp3");
    EXPECT_EQ(play->getChildByTag(CaiPlayBoard::kGuideTag), nullptr);
    EXPECT_FALSE(P::isHavaShowGuiderTip(4));

    // Adding the difference sets the count to exactly 5 whatever it was before. The hint and
    // filter taps together then cost one, leaving 4.
    P::addUserCaiAnswerNum(5 - P::getUserCaiAnswerNum());
    testsupport::tap(testsupport::findByTags(play, {CaiPlayBoard::kMenuTag, CaiPlayBoard::kHintItemTag}));
    testsupport::tap(testsupport::findByTags(play, {CaiPlayBoard::kMenuTag, CaiPlayBoard::kFilterItemTag}));
    const auto events = analytics.names();
    EXPECT_NE(std::find(events.begin(), events.end(), "qozcai_tip"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "qozcai_word_filter"), events.end());
    EXPECT_EQ(P::getUserCaiAnswerNum(), 4);  // the hints the picture idiom counts too
}

TEST_F(QozCaiPlayTest, TheCoinBubbleCountsForTheCategory) {
    cashMode(true);
    addRows(ruleSql(4, "coinClick", 1, 1, 0));
    openQuiz(10, 3);
    const std::vector<std::string> pieces = {"甲", "乙", "丙", "丁"};
    for (const std::string& piece : pieces) {
        // Asked before each of the four taps, so the bubble may not appear with three or fewer
        // right pieces.
        EXPECT_EQ(play->getChildByTag(CaiPlayBoard::kBubbleTag), nullptr);
        for (int i = 0; i < CaiPlayBoard::kCandidates; ++i) {
            CaiBoxControlButton* c = play->candidateBox(i);
            if (c && c->isVisible() && c->getWordText() == piece) {
                testsupport::tap(c);
                break;
            }
        }
    }
    engine::Node* bubble = play->getChildByTag(CaiPlayBoard::kBubbleTag);
    ASSERT_NE(bubble, nullptr);  // four of six right
    testsupport::tap(bubble);
    testsupport::advance(1.0);
    ASSERT_TRUE(waitForCoinEvents(1));
    EXPECT_EQ(coinEvents(), (std::vector<GoldcoinEventInfo>{{25, 3, 10, 2, "字数领取金币奖励", ""}}));
    const auto events = analytics.names();
    EXPECT_NE(std::find(events.begin(), events.end(), "qozcai_coinClick"), events.end());
}

TEST_F(QozCaiPlayTest, ACategoryWithoutQuestionsShowsNoBoardAndFetchesNothing) {
    openQuiz(12);
    settle();
    EXPECT_EQ(play->answerCount(), 0);
    // Without a question no candidate boxes are built, so code that walks them must expect null.
    EXPECT_EQ(play->candidateBox(0), nullptr);
    EXPECT_EQ(downloads(), 0u);
    EXPECT_EQ(view(QuizMedia::kStatusTag), nullptr);
}

TEST_F(QozCaiPlayTest, NextQuestionRecordsProgressAndRebuildsTheBoard) {
    putFile("qoz/pics/", "p1.png", pictureBytes);
    putFile("qoz/pics/", "p2.jpg", pictureBytes);
    addRows(ruleSql(4, "interstitial", 1, 1, 0));
    openQuiz(7);
    solve();
    testsupport::advance(0.6);
    QozSuccessLayer* pass = passScreen();
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->getLocalZOrder(), 3);
    EXPECT_EQ(pass->getDelegate(), play);

    // The tap takes the pass screen away, so pass is not used after it and passScreen() is asked
    // anew.
    testsupport::tap(testsupport::findByTags(pass, {CaiPassScreen::kMenuTag, CaiPassScreen::kNextItemTag}));
    settle();
    EXPECT_EQ(passScreen(), nullptr);
    EXPECT_EQ(InterstitialUtil::getInstance()->getDelegate(), play);
    EXPECT_EQ(P::getUserLevelId("pics"), 2);
    // The request goes out on its own time, so it is waited for, while the stored level is already
    // raised.
    EXPECT_TRUE(waitForTagged("saveUserCataLevel", 1));
    EXPECT_EQ(QozCaiPlayManager::getInstance()->getCurrLevelNum(), 2);
    EXPECT_EQ(play->answerBox(0)->getwordTextRight(), "大");
    EXPECT_EQ(dynamic_cast<engine::Label*>(play->getChildByTag(CaiPlayBoard::kLevelLabelTag))->getString(),
              "第2关");

    // Leaving withdraws from the interstitial service, so a late ad event finds nobody.
    testsupport::show(engine::Scene::create());
    EXPECT_EQ(InterstitialUtil::getInstance()->getDelegate(), nullptr);
}

TEST_F(QozCaiPlayTest, TheLastQuestionLeadsToTheAllPassedPopupAndReplayStartsOver) {
    putFile("qoz/pics/", "p3.png", pictureBytes);
    putFile("qoz/pics/", "p1.png", pictureBytes);
    // A value for the picture idiom's own level, different from any the quiz uses here, to show at
    // the end that replaying a category leaves it at 5.
    P::setUserCaiLevelID(5);
    openQuiz(7, 3);
    passAndTakeNext();
    CYJLGradeLayer* popup = allPassedPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(P::getUserLevelId("pics"), 3);  // the top is not stored past

    testsupport::tap(testsupport::findByTags(popup, {CYJLGradeLayer::kMenuTag, CYJLGradeLayer::kReplayTag}));
    settle();
    // Waiting for the request first matters: the loop below would pass without checking anything
    // if none had been sent. Its levelid is the finished level 3, although the replay sets the
    // stored level back to 1.
    ASSERT_TRUE(waitForTagged("saveUserCataAllPass", 1));
    for (auto& r : http->requests()) {
        if (r.tag != "saveUserCataAllPass") continue;
        const std::string query = r.url + "&" + r.body;
        EXPECT_NE(query.find("level_category=pics"), std::string::npos) << query;
        EXPECT_NE(query.find("levelid=3"), std::string::npos) << query;
    }
    EXPECT_EQ(P::getUserLevelId("pics"), 1);
    EXPECT_EQ(QozCaiPlayManager::getInstance()->getCurrLevelNum(), 1);
    EXPECT_EQ(play->answerBox(0)->getwordTextRight(), "熊");
    EXPECT_EQ(P::getUserCaiIsAllpass(), 0);
    EXPECT_EQ(P::getUserCaiLevelID(), 5);
    EXPECT_EQ(requestsTagged("saveUserAllPass"), 0u);
}

TEST_F(QozCaiPlayTest, HomeWhileASongPlaysStopsIt) {
    putFile("qoz/songs/", "s1.mp3", songBytes);
    putFile("qoz/songs/", "s2.mp3", songBytes);
    openQuiz(8);
    // Without music playing here, the check after the tap would prove nothing.
    ASSERT_TRUE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    testsupport::tap(testsupport::findByTags(play, {CaiPlayBoard::kMenuTag, CaiPlayBoard::kHomeItemTag}));
    testsupport::frame();
    EXPECT_FALSE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    // Leaving must also give up the file loader's delegate, or a later download would report to a
    // screen that is gone.
    EXPECT_EQ(PubHttpRequestUtil::getInstance()->getFileLoadDelegate(), nullptr);
}

}  // namespace
}  // namespace quiztest
