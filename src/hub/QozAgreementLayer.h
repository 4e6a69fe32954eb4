#pragma once

#include "engine/base/Size.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/ScrollViewDelegate.h"
#include "ui/common/NoticePopup.h"

namespace engine {
class Label;
class ScrollView;
}  // namespace engine

class QozAgreementLayerDelegate;

// The consent popup over the welcome screen: the user agreement and the
// privacy policy as links, the permissions the game asks for in a scrolling
// text, and the OK and refuse buttons. It swallows every touch it does not
// hand to its own buttons, links and text.
class QozAgreementLayer : public engine::LayerColor, public engine::ScrollViewDelegate {
public:
    ENGINE_CREATE_FUNC(QozAgreementLayer)

    bool init() override;

    virtual QozAgreementLayerDelegate* getDelegate() const { return delegate; }
    virtual void setDelegate(QozAgreementLayerDelegate* listener) { delegate = listener; }

    void okTouch(engine::Ref* sender);
    void refuseTouch(engine::Ref* sender);

    engine::ScrollView* getScrollView() const { return scrollView; }
    engine::Label* getPermissionsLabel() const { return permissionsLabel; }

    static constexpr int kPanelTag = noticePopup::kPanelTag;
    static constexpr int kMenuTag = noticePopup::kMenuTag;
    static constexpr int kScrollViewTag = noticePopup::kScrollViewTag;
    // Children of the panel.
    static constexpr int kTitleTag = noticePopup::kTitleTag;
    static constexpr int kConsentTextTag = noticePopup::kTextTag;
    // Items of the menu.
    static constexpr int kRefuseTag = noticePopup::kLeftTag;
    static constexpr int kOkTag = noticePopup::kRightTag;

    static const char* const kRefuseToast;

protected:
    QozAgreementLayer() = default;

private:
    void panelCreate();
    void buttonsCreate();
    void permissionsCreate();

    QozAgreementLayerDelegate* delegate = nullptr;
    noticePopup::Frame frame;
    engine::ScrollView* scrollView = nullptr;
    engine::Label* permissionsLabel = nullptr;
};
