#pragma once

#include "engine/base/Size.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/ScrollViewDelegate.h"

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

    // Places a label of height h in a view of vw x vh: taller than the view
    // it opens at its first line; shorter it is centred, and raised when
    // under half the view. The label's centre, the content height and the
    // offset asked for (before the view clamps it).
    struct Fit {
        float centreY = 0;
        float contentHeight = 0;
        float offsetY = 0;
    };
    static Fit fitLabel(float h, float vw, float vh);

    static constexpr int kPanelTag = 1;
    static constexpr int kMenuTag = 2;
    static constexpr int kScrollViewTag = 3;
    // Children of the panel.
    static constexpr int kTitleTag = 1;
    static constexpr int kConsentTextTag = 2;
    // Items of the menu.
    static constexpr int kRefuseTag = 1;
    static constexpr int kOkTag = 2;

    static const char* const kRefuseToast;

protected:
    QozAgreementLayer() = default;

private:
    void panelCreate();
    void buttonsCreate();
    void permissionsCreate();

    QozAgreementLayerDelegate* delegate = nullptr;
    engine::Size visibleSize;
    float bgW = 0, bgH = 0, bgY = 0;
    engine::ScrollView* scrollView = nullptr;
    engine::Label* permissionsLabel = nullptr;
};
