#pragma once

#include <string>

#include "data/ConfigRecords.h"
#include "engine/base/Size.h"
#include "engine/scene/LayerColor.h"
#include "modes/common/CYJLGradeLayerDelegate.h"

// Celebrates a grade promotion of the idiom chain or the passing of a mode's
// last level, offers sharing, and continue or replay. Built by hand: new,
// init(), autorelease(), setDelegate, the case, createInfoUI(), added at z 3.
class CYJLGradeLayer : public engine::LayerColor {
public:
    CYJLGradeLayer() = default;
    bool init() override;

    virtual CYJLGradeLayerDelegate* getDelegate() const { return delegate; }
    virtual void setDelegate(CYJLGradeLayerDelegate* listener) { delegate = listener; }
    virtual std::string getShareText() const { return shareText; }
    virtual void setShareText(std::string text) { shareText = std::move(text); }
    virtual bool getIsAllPass() const { return isAllPass; }
    virtual void setIsAllPass(bool allPass) { isAllPass = allPass; }
    virtual GradeInfo getGadeInfo() const { return gradeInfo; }
    virtual void setGadeInfo(GradeInfo grade) { gradeInfo = std::move(grade); }

    void createInfoUI();

    void toShare();
    void toContinue();
    void toPlayAgain();

    static constexpr int kBackgroundTag = 1;
    static constexpr int kMenuTag = 2;
    static constexpr int kFirstLineTag = 3;
    static constexpr int kSecondLineTag = 4;
    static constexpr int kShareTag = 1;
    static constexpr int kContinueTag = 2;
    static constexpr int kReplayTag = 3;
    // Inside the background.
    static constexpr int kTitleTag = 1;
    static constexpr int kShareLayerTag = 20;

private:
    void menuCreate();
    void addLine(const std::string& text, float size, float y, int tag);

    CYJLGradeLayerDelegate* delegate = nullptr;
    std::string shareText;
    bool isAllPass = false;
    GradeInfo gradeInfo;
    engine::Size visibleSize;
    float bgH = 0, bgY = 0;
    bool leaving = false;
};
