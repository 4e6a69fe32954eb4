#pragma once

#include <string>
#include <vector>

#include "core/ListenerSlot.h"
#include "engine/base/Size.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Control.h"
#include "modes/common/CYJLGradeLayerDelegate.h"
#include "modes/common/CoinBubble.h"
#include "rewards/InterstitialUtilDelegate.h"
#include "rewards/UseUpTipLayer.h"

class CaiBoxControlButton;

// The board of the picture idiom and the brain quiz: a picture (or other
// media) over a row of answer boxes, 15 candidates below, the cursor, hints,
// filters, reset, the coin bubble and the way from one level to the next.
// The two games differ only in their Style and in what the hooks at the
// bottom give: their game state, their media and their level-passed screen.
class CaiPlayBoard : public engine::Layer,
                     public UseUpTipLayerDelegate,
                     public CYJLGradeLayerDelegate,
                     public InterstitialUtilDelegate {
public:
    struct Style {
        const char* tipEvent;     // analytics of the hint button
        const char* filterEvent;  // analytics of the filter button
        CoinBubble::Style bubble;
        // The row formula centres this many boxes; 0 centres the boxes there are.
        int centredBoxes;
        float rowWithoutPicture;  // answer row's y, as a part of H, when no frame stands
        bool tutorial;            // level 1 and the first wrong answer point the way
    };

    void onExit() override;

    void useUpTipLayerGainTipSuccess(int type) override;
    void cyjlgradeLayerPlayagain() override;
    // Empty on purpose: going on and the interstitial leave the board as it is.
    void cyjlgradeLayerContine() override {}
    void interstitialWillShow() override {}
    void interstitialFinished() override {}

    // Screen steps.
    void initParams();
    void createSpriteUI();
    void createResultBox();
    void createSelectBox();
    void setCheckedBoxWithSys();
    void createMenuUI();
    void showGameGuide(int step);
    void updateValue();
    void removeAllBox();
    void toGameAllPass();

    // Taps.
    void touchToHome();
    void touchTofilter();
    void touchToTip();
    void touchToReset();
    void boxTouchDown(engine::Ref* sender, engine::ControlEvent event);
    void selectBoxTouchDown(engine::Ref* sender, engine::ControlEvent event);

    // Board steps.
    void setCheckedBoxWithIndex(int index);
    void setGridBoxValueWithWordText(CaiBoxControlButton* box, const std::string& text);
    // kCheckPlaying, kCheckRight or kCheckWrong.
    int checkBoxStatus();
    void reductionSelectBox(const std::string& text);
    void reductionAllSelectBox();
    void doAnswerTip();
    void dofilterSelectBox();
    void toSuccessTimer(float dt);

    CaiBoxControlButton* answerBox(int index) const;
    CaiBoxControlButton* candidateBox(int index) const;
    int answerCount() const { return static_cast<int>(answers.size()); }
    int getCheckedIndex() const { return checkedIndex; }
    bool getIsShowError() const { return isShowError; }
    // The right answer stands: the board waits for the level-passed screen.
    bool isPassed() const { return passed; }
    int getGuideCount() const { return guideCount; }
    const CoinBubble& getCoinBubble() const { return coinBubble; }

    static constexpr int kGuideTag = 8;
    static constexpr int kMenuTag = 9;
    static constexpr int kHintBadgeTag = 10;
    static constexpr int kLevelLabelTag = 11;
    static constexpr int kFilterBadgeTag = 12;
    static constexpr int kPictureTag = 13;
    static constexpr int kCursorTag = 15;
    static constexpr int kFrameTag = 16;
    static constexpr int kBubbleTag = 18;
    static constexpr int kAnswerTagBase = 50;
    static constexpr int kCandidateTagBase = 100;
    static constexpr int kPassScreenTag = 30;
    static constexpr int kRefillTag = 31;
    static constexpr int kTitleTag = 32;
    static constexpr int kBackgroundTag = 33;
    // Inside the menu.
    static constexpr int kHomeItemTag = 1;
    static constexpr int kFilterItemTag = 2;
    static constexpr int kHintItemTag = 3;
    static constexpr int kResetItemTag = 4;

    static constexpr int kCandidates = 15;
    static constexpr int kMaxFiltered = 7;
    static constexpr float kPassDelay = 0.5f;

    // What testing the answer boxes found.
    static constexpr int kCheckPlaying = 0;
    static constexpr int kCheckRight = 1;  // every box right
    static constexpr int kCheckWrong = 2;  // all full, not all right
    // The cursor's index when it stands on no box.
    static constexpr int kNoBox = -1;
    // Tutorial steps: the candidate to pick on level 1, the first wrong answer.
    static constexpr int kGuidePickCandidate = 0;
    static constexpr int kGuideWrongAnswer = 4;

protected:
    explicit CaiPlayBoard(Style style);

    // Creation after the game state has loaded its level.
    void buildScreen();
    // A new board for the level the game state holds now.
    void rebuildBoard();
    // The media, the answer row, the candidates and the cursor of the level loaded.
    void buildBoard();
    // The level-passed screen's next button, after it closed.
    void goToNextLevel();

    // What the game behind the board gives.
    virtual int currentLevel() const = 0;
    virtual int maxLevel() const = 0;
    virtual bool ruleSelects(const std::string& rule, int level) const = 0;
    virtual std::string titleText() const = 0;
    // The current level's answer, one piece per box, and its 15 candidates.
    virtual std::vector<std::string> answerPieces() const = 0;
    virtual std::vector<std::string> candidatePieces() const = 0;
    // The media over the answer row (frame tag 16, picture tag 13).
    virtual void createImageUI() = 0;
    // A song of the level, set up after the picture; the picture idiom has none.
    virtual void createGeQuUI() {}
    // Opens the level-passed screen over the board, with this board as its listener.
    virtual engine::Node* createPassScreen() = 0;
    virtual void loadNextLevel() = 0;
    // What replay after the last level stores, then level 1 loaded.
    virtual void restartAtFirstLevel() = 0;

    engine::Size visibleSize;

private:
    void clearWrongBoard();
    float answerRowY() const;

    Style style;
    CoinBubble coinBubble;
    std::vector<std::string> answers;
    std::vector<std::string> selectBoxList;
    std::vector<CaiBoxControlButton*> filterBoxList;  // not owned; only while filtering
    int guideCount = 0;
    int checkedIndex = 0;
    bool isShowError = false;
    // Set by the right answer, cleared by the next set-up: a solved board
    // takes no taps, and opens one level-passed screen.
    bool passed = false;
    bool passScreenOpened = false;
    ListenerSlot<InterstitialUtilDelegate> interstitial;
};
