#pragma once

#include <map>
#include <vector>

#include "core/ListenerSlot.h"
#include "data/ContentRecords.h"
#include "engine/base/Size.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Control.h"
#include "modes/CYJLGradeAwardLayer.h"
#include "modes/CYJLSuccessLayer.h"
#include "modes/JieLongWordBoxInfo.h"
#include "modes/common/CYJLGradeLayerDelegate.h"
#include "modes/common/CoinBubble.h"
#include "rewards/InterstitialUtilDelegate.h"
#include "rewards/UseUpTipLayer.h"

// The header uses this type through pointers alone, so its full definition is needed just where a
// source file calls into it.
class CYJLBoxControlButton;

// What checking one idiom found.
struct CYJLBoxControlButtonList {
    static constexpr int kIncomplete = 0;  // a cell is empty
    static constexpr int kRight = 1;       // all four right
    static constexpr int kWrong = 2;       // full but wrong

    int checkStatus = kIncomplete;
    // Both error indices start at -1, which no zero-based index can equal, so 0 stays usable as a
    // real position.
    int firstErrorIndex = -1;
    int secondErrorIndex = -1;
    // Plain pointers that this struct does not own or release; a stored result is usable only
    // while the buttons themselves exist.
    std::vector<CYJLBoxControlButton*> buttons;  // in character order
};

// The idiom-chain board: the grid of cells, the pool of candidates, the
// cursor, hints and reset, the checks that mark solved and wrong idioms,
// and the flow from one level to the next.
class CYJLPlayGridLayer : public engine::Layer,
                          public CYJLSuccessLayerDelegate,
                          public CYJLGradeLayerDelegate,
                          public UseUpTipLayerDelegate,
                          public InterstitialUtilDelegate,
                          public CYJLGradeAwardLayerDelegate {
public:
    ENGINE_CREATE_FUNC(CYJLPlayGridLayer)
    bool init() override;
    void onExit() override;

    // CYJLSuccessLayer::toNext calls this after removing itself with cleanup, so the handler must
    // not count on that screen still existing.
    void jlsuccessLayerNextLevel() override;
    void cyjlgradeLayerPlayagain() override;
    void cyjlgradeLayerContine() override;
    void cyjlgradeAwardLayerGainSuccess(int gold) override;
    // Empty on purpose: a grade reward declined leaves the board as it is.
    void cyjlgradeAwardLayerGainClose() override {}
    void useUpTipLayerGainTipSuccess(int kind) override;
    // Empty on purpose: the interstitial leaves the board as it is.
    void interstitialWillShow() override {}
    void interstitialFinished() override {}

    void initParams();
    void initItemMap();
    void menuCreate();
    void updateValue();
    void createBoxGridUI();
    void createBoxSelectUI();
    void removeAllBox();
    void setCheckedBoxWithIndex(int index);
    void setCheckedBoxWithSys();

    void touchToHome();
    void touchToLucky();
    void touchToTip();
    void touchToReset();
    void boxTouchDown(engine::Ref* sender, engine::ControlEvent event);
    void selectBoxTouchDown(engine::Ref* sender, engine::ControlEvent event);

    void reductionSelectBox(const std::string& text);
    void setGridBoxValueWithWordText(CYJLBoxControlButton* cell, const std::string& text,
                                     CYJLBoxControlButton* candidate);
    CYJLBoxControlButtonList getBoxButtonList(const ChengyuLevelItemInfo& item);
    // One of the kBoard codes below.
    int checkBoxStatus();
    void doAnswerTip();
    void showGameGuide(int step);
    void toGameAllPass();
    void toGameGrade(GradeInfo grade);

    CYJLBoxControlButton* cellAt(int index) const;
    CYJLBoxControlButton* candidateAt(int index) const;
    int getCursorIndex() const { return cursorIndex; }
    int getGuideCount() const { return guideCount; }
    bool isLevelSolved() const { return levelSolved; }
    const CoinBubble& getCoinBubble() const { return coinBubble; }
    // Returned by const reference, so a caller sees later changes and must look keys up with find
    // or at, since operator[] would need to insert.
    const std::map<int, int>& getItemSolvedMap() const { return itemSolvedMap; }
    // The count is unsigned while cursorIndex is an int: comparing them directly turns -1 into a
    // huge value, so test for negative indices first.
    size_t cellCount() const { return wordBoxList.list.size(); }
    size_t candidateCount() const { return wordBoxSelectList.list.size(); }

    static constexpr int kGuideTag = 8;
    static constexpr int kMenuTag = 9;
    static constexpr int kHintBadgeTag = 10;
    static constexpr int kLevelLabelTag = 11;
    static constexpr int kLuckyBagTag = 13;
    static constexpr int kCursorTag = 14;
    static constexpr int kBubbleTag = 16;
    // Tags need to be unique just among the children of one parent. The home item and the video
    // badge both use 1, so they must not become siblings.
    static constexpr int kHomeTag = 1;
    static constexpr int kHintTag = 2;
    static constexpr int kResetTag = 3;
    static constexpr int kVideoBadgeTag = 1;
    // If indices are added to these bases, candidate 100 would get 300, the same tag as cell 0.
    static constexpr int kCandidateTagBase = 200;
    static constexpr int kCellTagBase = 300;
    static constexpr int kSuccessLayerTag = 30;
    static constexpr int kRefillTag = 31;
    static constexpr float kPassDelay = 2.0f;

    // What checking the board found.
    static constexpr int kBoardPlaying = 0;
    static constexpr int kBoardNewIdiom = 1;  // an idiom solved by this fill
    static constexpr int kBoardWrong = 2;     // some full idiom is wrong
    static constexpr int kBoardSolved = 3;    // every idiom solved
    // Tutorial steps: the candidate to pick on level 1, the first wrong idiom.
    static constexpr int kGuidePickCandidate = 0;
    static constexpr int kGuideWrongIdiom = 2;

protected:
    CYJLPlayGridLayer();

private:
    void setCYJLBoxControlButtonSucess(const CYJLBoxControlButtonList& list);
    void setCYJLBoxControlButtonError(const CYJLBoxControlButtonList& list);
    void doLuckyCoinAnimi(const engine::Vec2& p);
    void showSuccessLayer();
    int indexOfCell(const CYJLBoxControlButton* cell) const;
    // Cells, cursor and pool from the copies of the model's level.
    void buildBoard();
    // A level from the model: its values, its board, the badge and label.
    void setUpLevel();
    void openGradeLayer(bool allPass, GradeInfo grade);

    engine::Size visibleSize;
    int gridRows = 9;
    CoinBubble coinBubble;
    int cursorIndex = 0;
    std::map<int, int> itemSolvedMap;
    int guideCount = 0;
    ChengyuLevelItemList itemList;
    // Cells and candidates share one list type, so the compiler cannot catch a mix-up: cellCount
    // reads this list and candidateCount reads the next.
    JieLongWordBoxList wordBoxList;
    JieLongWordBoxList wordBoxSelectList;
    // Set when the last idiom is solved: the board then waits for the pass
    // screen and takes no fills, hints or resets until the next set-up.
    bool levelSolved = false;
    ListenerSlot<InterstitialUtilDelegate> interstitial;
};
