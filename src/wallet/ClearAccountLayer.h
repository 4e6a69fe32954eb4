#pragma once

#include <string>

#include "core/InFlightGuard.h"
#include "core/ListenerSlot.h"
#include "engine/base/Size.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/ScrollViewDelegate.h"
#include "net/PubHttpRequestUtilDelegate.h"

namespace engine {
class Label;
class ScrollView;
}  // namespace engine

class ClearAccountLayerDelegate;

// The account-cancellation popup over the settings screen, laid out as the
// consent popup is. Confirming asks the backend to cancel the account; its
// success wipes the account from the store and, 3.0 s later, starts the game
// again from a welcome screen standing alone. One request is on its way at a
// time, and after the success neither button does anything.
class ClearAccountLayer : public engine::LayerColor,
                          public engine::ScrollViewDelegate,
                          public PubHttpRequestUtilDelegate {
public:
    ENGINE_CREATE_FUNC(ClearAccountLayer)

    bool init() override;
    void onExit() override;

    virtual ClearAccountLayerDelegate* getDelegate() const { return delegate; }
    virtual void setDelegate(ClearAccountLayerDelegate* listener) { delegate = listener; }
    void dataRequestCompleted(std::string tag, std::string code, std::string errMsg) override;
    using PubHttpRequestUtilDelegate::dataRequestCompleted;

    void okTouch();
    void refuseTouch();

    bool isWaiting() const { return request.isBusy(); }
    bool isCancelled() const { return request.isClosing(); }
    engine::Label* getNoticeLabel() const { return noticeLabel; }

    // Wipes the account from the store: coins, ids, levels and the WeChat
    // identity, and every quiz category back to its first level.
    static void resetAccountState();

    static constexpr float kReturnDelay = 3.0f;
    static constexpr int kPanelTag = 1;
    static constexpr int kMenuTag = 2;
    static constexpr int kScrollViewTag = 3;
    static constexpr int kTitleTag = 1;
    static constexpr int kTextTag = 2;
    static constexpr int kOkTag = 1;
    static constexpr int kRefuseTag = 2;

protected:
    ClearAccountLayer();

private:
    void panelCreate();
    void buttonsCreate();
    void noticeCreate();

    ClearAccountLayerDelegate* delegate = nullptr;
    engine::Size visibleSize;
    float bgW = 0, bgH = 0, bgY = 0;
    engine::ScrollView* scrollView = nullptr;
    engine::Label* noticeLabel = nullptr;
    ListenerSlot<PubHttpRequestUtilDelegate> backend;
    InFlightGuard request;
};
