#pragma once

#include <string>

#include "engine/base/Size.h"
#include "engine/scene/LayerColor.h"
#include "net/NetRecords.h"

// The "好友收益" tab of the income screen: today's and the total invitation
// and tribute income, the rules, the player's invitation code with copy, and
// the share and QR-code buttons.
class IncomeProfitLayer : public engine::LayerColor {
public:
    ENGINE_CREATE_FUNC(IncomeProfitLayer)

    bool init() override;

    // Builds the tab below top; an empty rules text shows the built-in rules.
    void profitUICreate(float top, std::string rules);
    void updateValueUI(FriendIncome income);

    void toCopy();
    void toShare();
    void toShowScancode();

    static constexpr int kTodayActiveTag = 20;
    static constexpr int kTodayContributionTag = 21;
    static constexpr int kTotalActiveTag = 22;
    static constexpr int kTotalContributionTag = 23;
    static constexpr int kTotalTag = 24;
    static constexpr int kCopyTag = 25;
    static constexpr int kShareTag = 26;
    static constexpr int kScancodeTag = 27;
    static constexpr int kCodeTag = 28;
    static constexpr int kRulesTag = 29;
    static constexpr int kPopupZ = 3;

protected:
    IncomeProfitLayer() = default;

private:
    void buildFigures();
    void buildCode(float panelWidth);

    engine::Size visibleSize;
    float panelHeight = 0, panelWidth = 0, panelY = 0;
};
