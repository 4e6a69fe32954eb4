#pragma once

#include <string>

#include "core/InFlightGuard.h"
#include "core/ListenerSlot.h"
#include "engine/base/Size.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/ScrollViewDelegate.h"
#include "net/PubHttpRequestUtilDelegate.h"
#include "ui/common/NoticePopup.h"

namespace engine {
class Label;
class ScrollView;
}  // namespace engine

class ClearAccountLayerDelegate;

// The account-cancellation popup over the settings screen, laid out as the
// consent popup is. Confirming asks the backend to cancel the account; its
// success wipes the account from the store and, 3.0 s later, starts the game
// again from a welcome screen standing alone, also when the popup was refused
// while the request was on its way. One request is on its way at a time, and
// after the success neither button does anything.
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
    static constexpr int kPanelTag = noticePopup::kPanelTag;
    static constexpr int kMenuTag = noticePopup::kMenuTag;
    static constexpr int kScrollViewTag = noticePopup::kScrollViewTag;
    static constexpr int kTitleTag = noticePopup::kTitleTag;
    static constexpr int kTextTag = noticePopup::kTextTag;
    static constexpr int kOkTag = noticePopup::kLeftTag;
    static constexpr int kRefuseTag = noticePopup::kRightTag;

protected:
    ClearAccountLayer();

private:
    ClearAccountLayerDelegate* delegate = nullptr;
    engine::ScrollView* scrollView = nullptr;
    engine::Label* noticeLabel = nullptr;
    ListenerSlot<PubHttpRequestUtilDelegate> backend;
    InFlightGuard request;
};
