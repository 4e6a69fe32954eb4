#pragma once

#include "data/ContentRecords.h"
#include "engine/base/Size.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Control.h"
#include "modes/JLRedPaperLayer.h"

// Hears the next-level button of the level-passed screen, after the screen
// has removed itself.
class CYJLSuccessLayerDelegate {
public:
    virtual void jlsuccessLayerNextLevel() = 0;
};

// The idiom-chain level-passed screen: the passed level and its idioms (each
// opens its explanation), in cash mode the balance with the wallet buttons
// and the red-paper milestones. It pays the level's reward when created.
class CYJLSuccessLayer : public engine::LayerColor, public JLRedPaperLayerDelegate {
public:
    ENGINE_CREATE_FUNC(CYJLSuccessLayer)
    bool init() override;
    void onEnter() override;
    void onExit() override;

    virtual CYJLSuccessLayerDelegate* getDelegate() const { return delegate; }
    virtual void setDelegate(CYJLSuccessLayerDelegate* listener) { delegate = listener; }
    void jlredPaperLayerReceive() override { updateValue(); }

    void updateValue();
    void createUserHeadImage();
    void toWallet();
    void toHome();
    void toNext();
    void toExplain(int tag);

    // The next red-paper milestone above level for step c; no milestones for c below 1.
    static int nextMilestone(int level, int step);

    int getMilestone() const { return milestone; }
    int getMilestoneStep() const { return milestoneStep; }
    float getFillRatio() const { return fillRatio; }

    static constexpr int kTutorialTag = 8;
    static constexpr int kBalanceTag = 10;
    static constexpr int kHeadTag = 22;
    static constexpr int kHeadImageTag = 23;
    static constexpr int kCashTag = 24;
    static constexpr int kCoinBgTag = 27;
    static constexpr int kIdiomTagBase = 50;
    static constexpr int kCardTag = 1;
    static constexpr int kMenuTag = 2;
    static constexpr int kLevelTitleTag = 3;
    static constexpr int kMilestoneTagBase =
        100;  // first marker, its icon, remaining, second marker, its icon, track
    static constexpr int kHomeItemTag = 1;
    static constexpr int kNextItemTag = 2;
    static constexpr int kPopupTag = 40;

protected:
    CYJLSuccessLayer() = default;

private:
    void computeMilestones();
    void createElements();
    void createMilestoneLine();
    void chengyuItemCreate();
    void showCoinReward();
    void creditPass(int coins, int level);
    void openCoinLayer();
    void openRedPaper();
    void openComment(bool enjoy);
    void showGameGuide(int step);

    CYJLSuccessLayerDelegate* delegate = nullptr;
    engine::Size visibleSize;
    float cardH = 0, cardW = 0, cardY = 0;
    int milestone = 0;
    int milestoneStep = 0;
    float fillRatio = 0;
    ChengyuLevelItemList items;
    int level = 0;
    bool leaving = false;
};
