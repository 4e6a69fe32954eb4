#include <cmath>
#include <functional>

#include "hub/QozMain.h"
#include "modes/CYCaiSuccessLayer.h"
#include "modes/CaiScreenEnv.h"
#include "modes/common/CYJLGradeLayer.h"
#include "rewards/InterstitialUtil.h"
#include "rewards/PubReceiveCoinLayer.h"
#include "ui/common/PubGuideLayer.h"

namespace {

// Text colour of an answer box in normal play; kRed replaces it on a full wrong board.
const engine::Color4B kDark(54, 54, 54, 255);
const engine::Color4B kRed(228, 38, 0, 255);

class ChengyuCaiPlayTest : public caitest::CaiScreenTest {
protected:
    void SetUp() override {
        caitest::CaiScreenTest::SetUp();
        // Lets the call for a full-screen video reach the fake host, where it is counted. The
        // signature means no arguments and no result.
        host.provide(HostActivityBridge::kClassName, "showBudScreenVideo", "()V");
    }
    static engine::Size imageSize(const std::string& name) {
        // An image that cannot be loaded gives a zero size instead of a null access.
        auto* s = engine::Sprite::create(name);
        return s ? s->getContentSize() : engine::Size::ZERO;
    }
    PubGuideLayer* guide() const {
        return dynamic_cast<PubGuideLayer*>(play->getChildByTag(CaiPlayBoard::kGuideTag));
    }
    engine::Sprite* badge(int tag) const { return dynamic_cast<engine::Sprite*>(play->getChildByTag(tag)); }
    engine::Node* cursor() const { return play->getChildByTag(CaiPlayBoard::kCursorTag); }
    // Level 1 filled in a wrong order: every box full, none right.
    void wrongBoard() { tapAll({"琴", "弹", "牛", "对"}); }
};

// Follows the layout from top to bottom, where each part hangs on the one above: picture, frame,
// answer row, then candidates and buttons.
TEST_F(ChengyuCaiPlayTest, LaysOutPictureBoxesCandidatesAndButtonsFromTheRowsBefore) {
    installLevels();
    openCai(1, true);
    testsupport::snapshot("cai_play_tutorial");
    const float W = visible().width, H = visible().height;
    // Pins the width that the worked positions rest on.
    ASSERT_EQ(W, 768);
    const engine::Size boxImage = imageSize("caiplay_box_white.png");
    const float w = boxImage.width, h = boxImage.height;

    auto* picture = dynamic_cast<engine::Sprite*>(play->getChildByTag(CaiPlayBoard::kPictureTag));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(pathOf(picture), resource("caiLevelImages/cai_01.png"));
    EXPECT_NEAR(picture->getBoundingBox().size.height, 0.27f * H, 0.01f);
    EXPECT_EQ(picture->getPosition(), engine::Vec2(W / 2, 0.74f * H));
    engine::Node* frame = play->getChildByTag(CaiPlayBoard::kFrameTag);
    ASSERT_NE(frame, nullptr);
    // The frame is a tenth larger than the picture as drawn, that is after scaling.
    const float frameW = 1.1f * picture->getBoundingBox().size.width, frameH = 1.1f * 0.27f * H;
    EXPECT_NEAR(frame->getContentSize().width, frameW, 0.01f);
    EXPECT_NEAR(frame->getContentSize().height, frameH, 0.01f);
    // The frame is placed by its lower left corner, so half its size is taken off the picture's
    // centre.
    EXPECT_NEAR(frame->getPositionX(), (W - frameW) / 2, 0.01f);
    EXPECT_NEAR(frame->getPositionY(), 0.74f * H - frameH / 2, 0.01f);

    // The row lies 0.9 box heights under the frame's lower edge, rounded down to whole units. What
    // follows starts from this rounded value.
    const float rowY = std::floor(frame->getPositionY() - 0.9f * h);
    ASSERT_EQ(play->answerCount(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(box(i)->getTag(), 50 + i);
        // Boxes stand 1.5 widths apart around the middle. With a width of 100 the margin is (768 -
        // 600) / 2 = 84, which puts them at 159, 309, 459 and 609.
        EXPECT_EQ(box(i)->getPositionX(), std::floor(0.75f * w + (W - 6 * w) / 2 + 1.5f * w * i));
        EXPECT_EQ(box(i)->getPositionY(), rowY);
        EXPECT_EQ(box(i)->getContentSize(), engine::Size(std::floor(w), std::floor(h)));
    }
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(i);
        CaiBoxControlButton* c = play->candidateBox(i);
        ASSERT_NE(c, nullptr);
        // Five columns 1.2 widths apart, again centred: a width of 100 gives 144 up to 624. Index
        // 7 falls in column 2 of the second row.
        EXPECT_EQ(c->getPositionX(), std::floor(0.6f * w + (W - 6 * w) / 2 + 1.2f * w * (i % 5)));
        EXPECT_EQ(c->getPositionY(), std::floor(rowY - 3.5f * h - 1.2f * h * (i / 5)));
        EXPECT_EQ(c->getWordText(), c->getwordTextRight());
    }

    const engine::Size button = imageSize("caiplay_filter_btn.png");
    // Three buttons spaced 2.5 button widths apart around the middle: a width of 100 gives 134,
    // 384 and 634.
    const float p = 2.5f * button.width, xf = (W - 2 * p) / 2, yf = rowY - 1.5f * button.height;
    struct Item {
        int tag;
        float x, y;
    } items[] = {{CaiPlayBoard::kFilterItemTag, xf, yf},
                 {CaiPlayBoard::kHintItemTag, xf + p, yf},
                 {CaiPlayBoard::kResetItemTag, xf + 2 * p, yf},
                 {CaiPlayBoard::kHomeItemTag, 0.8f * imageSize("public_home_btn.png").width,
                  H - 0.8f * imageSize("public_home_btn.png").height}};
    for (const Item& item : items) {
        SCOPED_TRACE(item.tag);
        ASSERT_NE(menuItem(item.tag), nullptr);
        EXPECT_NEAR(menuItem(item.tag)->getPositionX(), item.x, 0.01f);
        EXPECT_NEAR(menuItem(item.tag)->getPositionY(), item.y, 0.01f);
    }
    // The badge sits off its button's centre, 0.8 button widths to the right.
    EXPECT_NEAR(badge(CaiPlayBoard::kHintBadgeTag)->getPositionX(), xf + p + 0.8f * button.width, 0.01f);
    EXPECT_NEAR(badge(CaiPlayBoard::kFilterBadgeTag)->getPositionY(), yf - 0.1f * button.height, 0.01f);
    auto* level = dynamic_cast<engine::Label*>(play->getChildByTag(CaiPlayBoard::kLevelLabelTag));
    EXPECT_EQ(level->getString(), "第1关");
    EXPECT_EQ(cursor()->getPosition(), box(0)->getPosition());
    EXPECT_EQ(box(0)->getSkin(), CaiBoxControlButton::kSkinChecked);
}

// An unreadable picture must not stop the level: the picture and its frame are left out, and the
// answer row takes a fixed share of the height in place of the frame's edge.
TEST_F(ChengyuCaiPlayTest, WithoutAPictureTheRowStandsAt57PercentAndTheRestFollows) {
    installDb(caitest::levelSql(1, "missing.png", "对牛弹琴", "", "") +
              caitest::wordsSql(caitest::elevenFillers()));
    openCai(1);
    const float H = visible().height;
    EXPECT_EQ(play->getChildByTag(CaiPlayBoard::kFrameTag), nullptr);
    EXPECT_EQ(play->getChildByTag(CaiPlayBoard::kPictureTag), nullptr);
    EXPECT_EQ(box(0)->getPositionY(), std::floor(0.57f * H));
    // Measured from the row after rounding, so the value is rounded down twice.
    EXPECT_EQ(play->candidateBox(0)->getPositionY(),
              std::floor(box(0)->getPositionY() - 3.5f * imageSize("caiplay_box_white.png").height));
}

// The coinClick rule starts at level 1, so the bubble may appear here. It comes with the second
// character and not the first.
TEST_F(ChengyuCaiPlayTest, TheRightAnswerOffersTheBubbleAtTwoAndOpensThePassScreenHalfASecondAfterFour) {
    installLevels(chaintest::ruleSql(2, "coinClick", 1, 1, 0));
    cashMode(true);
    openCai(1);
    tapPick("对");
    EXPECT_EQ(play->getChildByTag(CaiPlayBoard::kBubbleTag), nullptr);
    tapPick("牛");
    engine::Node* bubble = play->getChildByTag(CaiPlayBoard::kBubbleTag);
    ASSERT_NE(bubble, nullptr);
    // It bounces up from its place.
    EXPECT_EQ(bubble->getPositionX(), box(0)->getPositionX() - 1.5f * box(0)->getContentSize().width);
    // The bounce may already have lifted the bubble, so only its lowest position is certain.
    EXPECT_GE(bubble->getPositionY(), box(0)->getPositionY());
    EXPECT_EQ(play->getCoinBubble().getStyle().popupMode, 1);

    tapPick("弹");
    tapPick("琴");
    EXPECT_FALSE(cursor()->isVisible());
    // With no box left to fill, no index is chosen and the cursor is hidden.
    EXPECT_EQ(play->getCheckedIndex(), -1);
    // The two steps bracket the half second: nothing at 0.45 s, the pass screen at 0.55 s.
    testsupport::advance(0.45);
    EXPECT_EQ(passScreen(), nullptr);
    testsupport::advance(0.1);
    ASSERT_NE(dynamic_cast<CYCaiSuccessLayer*>(passScreen()), nullptr);
    EXPECT_EQ(passScreen()->getLocalZOrder(), 3);
}

// One tap on the bubble must pay, report the event, count the analytics and open the popup in its
// picture-game form.
TEST_F(ChengyuCaiPlayTest, TheBubblePaysTwentyFiveAsAPictureEventAndOpensThePictureCoinPopup) {
    installLevels(chaintest::ruleSql(2, "coinClick", 1, 1, 0));
    cashMode(true);
    openCai(1);
    tapAll({"对", "牛"});
    testsupport::tap(play->getChildByTag(CaiPlayBoard::kBubbleTag));
    testsupport::advance(0.35);
    EXPECT_EQ(PubUserDefaultUtil::getUserGoldCoin(), 25);
    ASSERT_TRUE(waitForCoinEvents(1));
    // The third value, level type 2, marks the picture game; the chain game's events carry 1.
    EXPECT_EQ(coinEvents()[0], (GoldcoinEventInfo{25, 1, 2, 2, "看图猜成语领取金币奖励", ""}));
    auto* popup = childOf<PubReceiveCoinLayer>(play);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getIsCaiLevel(), 1);
    EXPECT_EQ(analyticsCount("cai_coinClick"), 1u);
}

// Every control starts from the same full wrong board and must clear it before doing its own work,
// which the box texts and the candidate count show.
TEST_F(ChengyuCaiPlayTest, AFullWrongBoardTurnsRedAndEachControlClearsItFirst) {
    installLevels();
    // Marks the first-mistake pointer as already shown, so that it does not lie over the board.
    PubUserDefaultUtil::setIsHavaShowGuiderTip(4, true);
    struct Case {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> boxesAfter;
        int visibleAfter;
    };
    // Clearing brings all 15 candidates back. A tap or a hint then uses one and leaves 14, the
    // filter takes away seven and leaves 8, and reset leaves 15.
    const Case cases[] = {
        {"a candidate tap fills box 0 after clearing", [this] { tapPick("一"); }, {"一", "", "", ""}, 14},
        {"the hint places box 0's character",
         [this] { testsupport::tap(menuItem(CaiPlayBoard::kHintItemTag)); },
         {"对", "", "", ""},
         14},
        {"the filter",
         [this] { testsupport::tap(menuItem(CaiPlayBoard::kFilterItemTag)); },
         {"", "", "", ""},
         8},
        {"reset", [this] { testsupport::tap(menuItem(CaiPlayBoard::kResetItemTag)); }, {"", "", "", ""}, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store only offers adding, so the difference is added: a counter at 2 gets 1 and ends
        // at 3.
        PubUserDefaultUtil::addUserCaiAnswerNum(3 - PubUserDefaultUtil::getUserCaiAnswerNum());
        PubUserDefaultUtil::addUserCaiFilterNum(3 - PubUserDefaultUtil::getUserCaiFilterNum());
        // The error sound is counted from here, so that each case hears just its own.
        engine::AudioEngine::getInstance()->clearRecord();
        openCai(1);
        wrongBoard();
        EXPECT_TRUE(play->getIsShowError());
        EXPECT_FALSE(cursor()->isVisible());
        EXPECT_EQ(effectCount("sound/onError.mp3"), 1);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(box(i)->label()->getTextColor(), kRed) << i;
        if (std::string(c.name) == "reset") testsupport::snapshot("cai_play_wrong_board");

        c.act();
        EXPECT_FALSE(play->getIsShowError());
        EXPECT_EQ(boxTexts(), c.boxesAfter);
        EXPECT_EQ(visibleCandidates(), c.visibleAfter);
        EXPECT_TRUE(cursor()->isVisible());
        // The cursor goes to the first empty box: box 1 if the control filled box 0, otherwise box
        // 0.
        EXPECT_EQ(play->getCheckedIndex(), c.boxesAfter[0].empty() ? 0 : 1);
    }
}

// Unlike the other controls, a tap on a box keeps the remaining characters. It takes back 牛 alone,
// and the three boxes still filled lose their red text.
TEST_F(ChengyuCaiPlayTest, OnAWrongBoardAnAnswerBoxTapEmptiesOnlyThatBox) {
    installLevels();
    PubUserDefaultUtil::setIsHavaShowGuiderTip(4, true);
    openCai(1);
    wrongBoard();
    testsupport::tap(box(2));
    EXPECT_FALSE(play->getIsShowError());
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"琴", "弹", "", "对"}));
    EXPECT_EQ(play->getCheckedIndex(), 2);
    EXPECT_EQ(cursor()->getPosition(), box(2)->getPosition());
    EXPECT_EQ(box(2)->getSkin(), CaiBoxControlButton::kSkinChecked);
    for (int i : {0, 1, 3}) {
        EXPECT_EQ(box(i)->label()->getTextColor(), kDark) << i;
        EXPECT_EQ(box(i)->getSkin(), CaiBoxControlButton::kSkinYellow) << i;
    }
    // The removed character can be picked again.
    EXPECT_NE(pick("牛"), nullptr);
}

// 对 fills box 0, then box 3 is chosen and wrongly given 牛. The cursor falls back to box 1, whose
// right character is 牛, so the hint has to fetch it from box 3.
TEST_F(ChengyuCaiPlayTest, AHintTakesTheCharacterFromAWrongBoxAndLocksItsTarget) {
    installLevels();
    PubUserDefaultUtil::addUserCaiAnswerNum(2);
    openCai(1);
    tapPick("对");
    testsupport::tap(box(3));
    tapPick("牛");
    // Fatal, because the rest makes sense only if the hint aims at box 1.
    ASSERT_EQ(play->getCheckedIndex(), 1);
    testsupport::tap(menuItem(CaiPlayBoard::kHintItemTag));
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"对", "牛", "", ""}));
    EXPECT_EQ(box(3)->getSkin(), CaiBoxControlButton::kSkinYellow);
    // A character placed by a hint stands in the red skin and its box takes no more taps.
    EXPECT_EQ(box(1)->getSkin(), CaiBoxControlButton::kSkinRed);
    EXPECT_FALSE(box(1)->isEnabled());
    EXPECT_EQ(PubUserDefaultUtil::getUserCaiAnswerNum(), 1);
    EXPECT_EQ(analyticsCount("cai_tip"), 1u);
    EXPECT_EQ(pathOf(badge(CaiPlayBoard::kHintBadgeTag)), resource("caiplay_num_1.png"));

    // A locked box keeps its character when the board is reset.
    testsupport::tap(menuItem(CaiPlayBoard::kResetItemTag));
    // 对 was placed by the player and goes back; 牛 came from the hint and stays.
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"", "牛", "", ""}));
}

TEST_F(ChengyuCaiPlayTest, TheFilterRemovesUpToSevenWrongCandidatesAndUsesOneOnlyWhenOneWent) {
    struct Case {
        std::vector<std::string> fillers;
        // Four right characters join the fillers. Eleven wrong ones lose seven, two wrong ones
        // both go, and fillers equal to the answer leave nothing to remove, so the count of 3 is
        // not touched.
        int candidates, removed, filtersLeft;
    } cases[] = {
        {caitest::elevenFillers(), 15, 7, 2}, {{"一", "二"}, 6, 2, 2}, {{"对", "牛", "弹", "琴"}, 8, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fillers.size());
        installLevels("", c.fillers);
        PubUserDefaultUtil::addUserCaiFilterNum(3 - PubUserDefaultUtil::getUserCaiFilterNum());
        openCai(1);
        ASSERT_EQ(visibleCandidates(), c.candidates);
        testsupport::tap(menuItem(CaiPlayBoard::kFilterItemTag));
        int existing = 0;
        // Filtered candidates are removed for good, so they are counted by existence and not by
        // visibility.
        for (int i = 0; i < 15; ++i) existing += play->candidateBox(i) != nullptr;
        EXPECT_EQ(existing, c.candidates - c.removed);
        EXPECT_EQ(PubUserDefaultUtil::getUserCaiFilterNum(), c.filtersLeft);
        // Whatever the filter took, the answer must still be within reach.
        for (const char* right : {"对", "牛", "弹", "琴"}) EXPECT_NE(pick(right), nullptr) << right;
    }
}

// The badge has pictures for 1 to 3 only, so it hides at zero and above three. The second part
// follows a refill, whose gain is stored at once while the badge waits for the flying picture.
TEST_F(ChengyuCaiPlayTest, BadgesShowOneToThreeAndARefillIsKeptAtOnceWhileTheBadgeWaitsForTheFlight) {
    installLevels();
    struct Case {
        int count;
        bool shown;
    } cases[] = {{0, false}, {3, true}, {6, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        PubUserDefaultUtil::addUserCaiAnswerNum(c.count - PubUserDefaultUtil::getUserCaiAnswerNum());
        openCai(2);
        EXPECT_EQ(badge(CaiPlayBoard::kHintBadgeTag)->isVisible(), c.shown);
        if (c.shown) {
            EXPECT_EQ(pathOf(badge(CaiPlayBoard::kHintBadgeTag)), resource("caiplay_num_3.png"));
        }
    }

    // Kind 1 refills hints and kind 2 filters; both go through the same steps.
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        // Brings both counters to zero, so the tap opens the used-up popup instead of helping.
        PubUserDefaultUtil::addUserCaiAnswerNum(-PubUserDefaultUtil::getUserCaiAnswerNum());
        PubUserDefaultUtil::addUserCaiFilterNum(-PubUserDefaultUtil::getUserCaiFilterNum());
        openCai(2);
        testsupport::tap(menuItem(kind == 1 ? CaiPlayBoard::kHintItemTag : CaiPlayBoard::kFilterItemTag));
        auto* popup = childOf<UseUpTipLayer>(play);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getKind(), kind);
        EXPECT_EQ(popup->getDelegate(), static_cast<UseUpTipLayerDelegate*>(play));
        testsupport::snapshot(kind == 1 ? "cai_play_out_of_hints" : "cai_play_out_of_filters");
        // The popup is taken away and its callback is then called by hand, which spares the test
        // the popup's own way of earning the refill.
        play->removeChild(popup);

        const int badgeTag = kind == 1 ? CaiPlayBoard::kHintBadgeTag : CaiPlayBoard::kFilterBadgeTag;
        auto count = [kind] {
            return kind == 1 ? PubUserDefaultUtil::getUserCaiAnswerNum()
                             : PubUserDefaultUtil::getUserCaiFilterNum();
        };
        play->useUpTipLayerGainTipSuccess(kind);
        // Already 3 while the picture is still in the air.
        EXPECT_EQ(count(), 3);
        auto* flying = play->getChildByTag(CaiPlayBoard::kRefillTag);
        ASSERT_NE(flying, nullptr);
        EXPECT_EQ(flying->getScale(), 2.0f);
        EXPECT_FALSE(badge(badgeTag)->isVisible());
        testsupport::advance(1.35);
        // The flight has ended: the flying picture is gone and the badge has taken over its
        // number.
        EXPECT_TRUE(badge(badgeTag)->isVisible());
        EXPECT_EQ(pathOf(badge(badgeTag)), resource("caiplay_num_3.png"));
        EXPECT_EQ(play->getChildByTag(CaiPlayBoard::kRefillTag), nullptr);

        // Two refills before the first landed make six: no badge.
        play->useUpTipLayerGainTipSuccess(kind);
        play->useUpTipLayerGainTipSuccess(kind);
        testsupport::advance(1.4);
        // The three from the first refill plus twice three give 9, more than the badge can show.
        EXPECT_EQ(count(), 9);
        EXPECT_FALSE(badge(badgeTag)->isVisible());
    }

    // Leaving during the flight loses nothing that was paid for.
    PubUserDefaultUtil::addUserCaiAnswerNum(-PubUserDefaultUtil::getUserCaiAnswerNum());
    openCai(2);
    play->useUpTipLayerGainTipSuccess(1);
    testsupport::advance(0.5);
    // Replacing the scene destroys the board in mid-flight, so the count must not depend on the
    // landing.
    testsupport::show(engine::Scene::create());
    EXPECT_EQ(PubUserDefaultUtil::getUserCaiAnswerNum(), 3);
}

// Two separate pointers are tested: the tutorial of level 1, which leads through the first two
// characters, and the one that appears once for an installation after a wrong answer.
TEST_F(ChengyuCaiPlayTest, LevelOnePointsAtTheFirstTwoCharactersAndTheFirstWrongAnswerAtBoxThree) {
    installLevels();
    openCai(1, true);
    ASSERT_NE(guide(), nullptr);
    // The hole matches the candidate's own box, so the tap below reaches the button under the
    // overlay.
    EXPECT_EQ(guide()->getHoleRect(), pick("对")->getBoundingBox());
    testsupport::tap(pick("对"));  // through the hole
    EXPECT_EQ(box(0)->getWordText(), "对");
    ASSERT_NE(guide(), nullptr);
    EXPECT_EQ(guide()->getHoleRect(), pick("牛")->getBoundingBox());
    testsupport::tap(pick("牛"));
    EXPECT_EQ(guide(), nullptr);
    EXPECT_EQ(play->getGuideCount(), 2);

    // Level 2 has no pointer until the first wrong answer of the installation.
    openCai(2, true);
    EXPECT_EQ(guide(), nullptr);
    // The idiom backwards, which puts no character in its right place.
    for (const char* c : {"足", "添", "蛇", "画"}) testsupport::tap(pick(c));
    ASSERT_NE(guide(), nullptr);
    // Answer boxes carry the tags from 50 on, so 53 is the last of the four.
    EXPECT_EQ(guide()->getHoleRect(), play->getChildByTag(53)->getBoundingBox());
    EXPECT_TRUE(PubUserDefaultUtil::isHavaShowGuiderTip(4));
    // The old pointer has to go, or the last check could not tell it from a new one.
    play->removeChildByTag(CaiPlayBoard::kGuideTag);
    testsupport::tap(menuItem(CaiPlayBoard::kResetItemTag));
    for (const char* c : {"足", "添", "蛇", "画"}) testsupport::tap(pick(c));
    EXPECT_TRUE(play->getIsShowError());
    EXPECT_EQ(guide(), nullptr);
}

// The right answer locks the board at once, although the pass screen comes half a second later.
// Each control is tried in that gap.
TEST_F(ChengyuCaiPlayTest, ASolvedBoardTakesNoTapsAndOpensOnePassScreen) {
    installLevels();
    PubUserDefaultUtil::addUserCaiAnswerNum(3);
    PubUserDefaultUtil::addUserCaiFilterNum(3);
    openCai(2);
    tapAll({"画", "蛇", "添", "足"});
    ASSERT_TRUE(play->isPassed());
    // Taken after solving, so any candidate that returns or vanishes later shows as a difference.
    const int visible = visibleCandidates();

    // In the half second before the pass screen nothing changes the board.
    testsupport::tap(box(3));
    testsupport::tap(menuItem(CaiPlayBoard::kResetItemTag));
    testsupport::tap(menuItem(CaiPlayBoard::kFilterItemTag));
    testsupport::tap(menuItem(CaiPlayBoard::kHintItemTag));
    testsupport::tap(play->candidateBox(0));
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"画", "蛇", "添", "足"}));
    EXPECT_EQ(visibleCandidates(), visible);
    // Refused taps must not cost a hint or a filter.
    EXPECT_EQ(PubUserDefaultUtil::getUserCaiAnswerNum(), 3);
    EXPECT_EQ(PubUserDefaultUtil::getUserCaiFilterNum(), 3);
    EXPECT_FALSE(cursor()->isVisible());

    // Fires the timer by hand while the scheduled one is still to come; the two together may open
    // one screen only.
    play->toSuccessTimer(0);
    testsupport::advance(1.0);
    int screens = 0;
    for (engine::Node* n : play->getChildren()) screens += dynamic_cast<CYCaiSuccessLayer*>(n) != nullptr;
    EXPECT_EQ(screens, 1);

    // The next level is played as usual.
    testsupport::tap(
        testsupport::findByTags(passScreen(), {CaiPassScreen::kMenuTag, CaiPassScreen::kNextItemTag}));
    // The lock belongs to the solved level and is lifted with the next one.
    EXPECT_FALSE(play->isPassed());
    tapPick("守");
    EXPECT_EQ(box(0)->getWordText(), "守");
}

// Next reuses the board: the same picture sprite keeps its place and scale and gets a new image,
// while boxes, candidates, label and cursor start afresh.
TEST_F(ChengyuCaiPlayTest, NextSwapsThePictureInPlaceAndStoresTheNewLevel) {
    installLevels();
    openCai(1);
    auto* picture = play->getChildByTag(CaiPlayBoard::kPictureTag);
    const engine::Vec2 at = picture->getPosition();
    const float scale = picture->getScale();
    tapAll({"对", "牛", "弹", "琴"});
    testsupport::advance(0.6);
    ASSERT_NE(passScreen(), nullptr);
    testsupport::tap(
        testsupport::findByTags(passScreen(), {CaiPassScreen::kMenuTag, CaiPassScreen::kNextItemTag}));
    EXPECT_EQ(passScreen(), nullptr);

    // Compares the node itself, so a new sprite at the same spot would fail.
    EXPECT_EQ(play->getChildByTag(CaiPlayBoard::kPictureTag), picture);
    EXPECT_EQ(pathOf(dynamic_cast<engine::Sprite*>(picture)), resource("caiLevelImages/cai_02.png"));
    EXPECT_EQ(picture->getPosition(), at);
    EXPECT_EQ(picture->getScale(), scale);
    EXPECT_EQ(ChengyuCaiPlayManager::getInstance()->getCurrLevelNum(), 2);
    EXPECT_EQ(PubUserDefaultUtil::getUserCaiLevelID(), 2);
    EXPECT_TRUE(waitForTagged("saveUserLevel", 1));
    auto* level = dynamic_cast<engine::Label*>(play->getChildByTag(CaiPlayBoard::kLevelLabelTag));
    EXPECT_EQ(level->getString(), "第2关");
    // Four empty strings: the round brackets choose the constructor with a count and a value.
    EXPECT_EQ(boxTexts(), (std::vector<std::string>(4, "")));
    EXPECT_EQ(box(0)->getwordTextRight(), "画");
    EXPECT_EQ(visibleCandidates(), 15);
    EXPECT_EQ(play->getCheckedIndex(), 0);
    EXPECT_EQ(cursor()->getPosition(), box(0)->getPosition());
}

TEST_F(ChengyuCaiPlayTest, AfterTheLastLevelTheInterstitialAndTheAllPassedPopupLeadToReplay) {
    // The rule starts at level 3, the last one here, so leaving that level asks for the
    // full-screen video.
    installLevels(chaintest::ruleSql(2, "interstitial", 3, 0, 0));
    openCai(3);
    // Calls the pass screen's callback directly, which saves solving the level.
    play->cycaiSuccessLayerNextLevel();
    EXPECT_EQ(host.count("showBudScreenVideo"), 1u);
    // The board has registered as the video's delegate; the cast picks the matching base of the
    // board for the comparison.
    EXPECT_EQ(InterstitialUtil::getInstance()->getDelegate(), static_cast<InterstitialUtilDelegate*>(play));
    auto* popup = childOf<CYJLGradeLayer>(play);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->getIsAllPass());
    testsupport::snapshot("cai_play_all_passed");

    testsupport::tap(testsupport::findByTags(popup, {CYJLGradeLayer::kMenuTag, CYJLGradeLayer::kReplayTag}));
    EXPECT_EQ(childOf<CYJLGradeLayer>(play), nullptr);
    // Replay marks the game as passed and sets the stored level back to 1.
    EXPECT_EQ(PubUserDefaultUtil::getUserCaiIsAllpass(), 1);
    EXPECT_EQ(PubUserDefaultUtil::getUserCaiLevelID(), 1);
    ASSERT_TRUE(waitForTagged("saveUserAllPass", 1));
    for (auto& r : http->requests())
        if (r.tag == "saveUserAllPass") {
            // Type 2 stands for the picture game, and the level sent is the last one played, not
            // the 1 it returns to.
            EXPECT_EQ(chaintest::formValue(r.body, "allpass_type"), "2");
            EXPECT_EQ(chaintest::formValue(r.body, "allpass_levelid"), "3");
        }
    EXPECT_EQ(ChengyuCaiPlayManager::getInstance()->getCurrLevelNum(), 1);
    EXPECT_EQ(box(0)->getwordTextRight(), "对");
    // In the replay the pointer is absent at first and appears after the first right tap.
    EXPECT_EQ(guide(), nullptr);
    testsupport::tap(pick("对"));
    EXPECT_NE(guide(), nullptr);

    // Leaving withdraws from the interstitial service.
    testsupport::show(engine::Scene::create());
    // The service outlives the board and would otherwise keep a pointer to a destroyed screen.
    EXPECT_EQ(InterstitialUtil::getInstance()->getDelegate(), nullptr);
}

TEST_F(ChengyuCaiPlayTest, HomeReplacesTheScreenWithTheHubAndStoresNothing) {
    installLevels();
    openCai(2);
    tapPick("画");
    testsupport::tap(menuItem(CaiPlayBoard::kHomeItemTag));
    testsupport::frame();
    EXPECT_NE(dynamic_cast<QozMain*>(runningScene()->getChildren()[0]), nullptr);
    EXPECT_EQ(PubUserDefaultUtil::getUserCaiLevelID(), 2);
    ASSERT_TRUE(allRequestsAnswered());
    EXPECT_EQ(requestsTagged("saveUserLevel"), 0u);
}

}  // namespace
