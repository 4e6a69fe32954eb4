#pragma once

#include <string>

#include "engine/base/Size.h"
#include "engine/scene/LayerColor.h"
#include "wallet/IncomeShareLayerDelegate.h"

// The share-invitation popup that greets the player on the income screen: an
// invitation card, the configured share text, a share button that hands over
// to the share picture through the listener, and a close button. Nothing
// beneath it can be touched while it is shown.
class IncomeShareLayer : public engine::LayerColor {
public:
    ENGINE_CREATE_FUNC(IncomeShareLayer)

    bool init() override;

    virtual IncomeShareLayerDelegate* getDelegate() const { return delegate; }
    virtual void setDelegate(IncomeShareLayerDelegate* listener) { delegate = listener; }

    // The text block; an empty text shows the built-in one.
    void shareDecrUICreate(std::string text);

    void toShare();
    void toClose();
    bool isClosing() const { return closing; }

    static constexpr int kPanelTag = 1;
    static constexpr int kShareTag = 2;
    static constexpr int kCloseTag = 3;
    static constexpr int kTextTag = 4;

protected:
    IncomeShareLayer() = default;

private:
    void close();

    engine::Size visibleSize;
    float panelHeight = 0, panelWidth = 0, panelY = 0;
    IncomeShareLayerDelegate* delegate = nullptr;
    bool closing = false;
};
