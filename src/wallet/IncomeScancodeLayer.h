#pragma once

#include "core/ListenerSlot.h"
#include "engine/base/Size.h"
#include "engine/scene/LayerColor.h"
#include "net/PubHttpRequestUtilDelegate.h"
#include "wallet/NoticeTicker.h"

// The QR-code popup of the profit tab: a red page with the invitation QR
// code, the three steps of an invitation, the configured rules and a ticker
// of recent cash-out notices it asks the backend for when it is made.
class IncomeScancodeLayer : public engine::LayerColor, public PubHttpRequestUtilDelegate {
public:
    ENGINE_CREATE_FUNC(IncomeScancodeLayer)

    bool init() override;
    void onExit() override;

    void dataRequestCompletedForNoticeRecord(NoticeList list) override;

    void toGoBack();
    const NoticeTicker& getTicker() const { return ticker; }

    static constexpr int kNoticeTag = 15;
    static constexpr int kPanelTag = 16;
    static constexpr int kCodeTag = 17;
    static constexpr int kRulesTag = 18;

protected:
    IncomeScancodeLayer();

private:
    void buildPopup();

    engine::Size visibleSize;
    float panelHeight = 0, panelWidth = 0, panelY = 0;
    ListenerSlot<PubHttpRequestUtilDelegate> backend;
    NoticeTicker ticker;
};
