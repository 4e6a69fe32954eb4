#pragma once

#include "core/JniTestHelper.h"
#include "engine/ui/Label.h"
#include "modes/CYJLBoxControlButton.h"
#include "modes/CYJLPlayGridLayer.h"
#include "modes/CYJLSuccessLayer.h"
#include "modes/ChainTestEnv.h"
#include "modes/ChengyuJLPlay.h"
#include "rewards/RewardVideoUtil.h"
#include "support/Snapshot.h"
#include "ui/common/PubPopWinLayer.h"

namespace chaintest {

// The idiom-chain screen on a fixture database.
class ChainScreenTest : public ChainTest {
protected:
    // Opens the chain on the stored level; the tutorial overlay is left unless kept is false.
    CYJLPlayGridLayer* openChain(int level, bool keepGuide = false) {
        PubUserDefaultUtil::setUserJLLevelID(level);
        testsupport::show(ChengyuJLPlay::createScene());
        auto* root = dynamic_cast<ChengyuJLPlay*>(runningScene()->getChildren()[0]);
        grid = root ? root->getGridLayer() : nullptr;
        if (grid && !keepGuide) grid->removeChildByTag(CYJLPlayGridLayer::kGuideTag);
        return grid;
    }
    // The first visible candidate showing text.
    CYJLBoxControlButton* candidate(const std::string& text) const {
        for (size_t i = 0; i < grid->candidateCount(); ++i) {
            CYJLBoxControlButton* c = grid->candidateAt(static_cast<int>(i));
            if (c && c->isVisible() && c->getWordText() == text) return c;
        }
        return nullptr;
    }
    CYJLBoxControlButton* cell(int row, int col) const {
        for (size_t i = 0; i < grid->cellCount(); ++i) {
            CYJLBoxControlButton* c = grid->cellAt(static_cast<int>(i));
            if (c && c->getWordBoxInfo().rowIndex == row && c->getWordBoxInfo().colIndex == col) return c;
        }
        return nullptr;
    }
    int indexOf(const CYJLBoxControlButton* c) const {
        for (size_t i = 0; i < grid->cellCount(); ++i)
            if (grid->cellAt(static_cast<int>(i)) == c) return static_cast<int>(i);
        return -1;
    }
    // Taps the candidate; the first level's tutorial that follows is taken away unless kept.
    void tapCandidate(const std::string& text, bool keepGuide = false) {
        CYJLBoxControlButton* c = candidate(text);
        ASSERT_NE(c, nullptr) << "no candidate " << text;
        testsupport::tap(c);
        if (!keepGuide) dropGuide();
    }
    void dropGuide() {
        if (auto* guide = grid->getChildByTag(CYJLPlayGridLayer::kGuideTag)) grid->removeChild(guide);
    }
    CYJLSuccessLayer* successLayer() const {
        return dynamic_cast<CYJLSuccessLayer*>(grid->getChildByTag(CYJLPlayGridLayer::kSuccessLayerTag));
    }
    template <typename T>
    T* childOf(engine::Node* parent) const {
        for (engine::Node* n : parent->getChildren())
            if (auto* t = dynamic_cast<T*>(n)) return t;
        return nullptr;
    }
    // A rewarded video's end as the host reports it, and the 0.1 s until the popup hears it.
    static void videoEnds(bool rewarded) {
        budRewardVideoFinished(rewarded ? "1" : "0");
        testsupport::advance(0.2);
    }
    // The message of the message box on parent; "" when there is none.
    std::string messageOn(engine::Node* parent) const {
        auto* box = childOf<PubPopWinLayer>(parent);
        return box ? box->getWinInfo().message : "";
    }
    static int effectCount(const std::string& file) {
        int n = 0;
        for (auto& e : playedEffects()) n += e == file;
        return n;
    }
    // Solves level 1 of twoLevels(): 心, 意 across, then 当 down.
    void solveLevelOne() {
        tapCandidate("心");
        tapCandidate("意");
        tapCandidate("当");
    }

    CYJLPlayGridLayer* grid = nullptr;
};

}  // namespace chaintest
