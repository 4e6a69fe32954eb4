/*
 * Builds a caption-only button: a label centred on a control of fixed size, with the callback
 * attached to its touch-down event.
 */
#include "modes/common/PopupButtons.h"

#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"
#include "ui/common/GameFont.h"

engine::ControlButton* PopupButtons::caption(const std::string& text, float fontSize, float width,
                                             float height, std::function<void()> onTap) {
    auto* button = engine::ControlButton::create();
    button->setPreferredSize(engine::Size(width, height));
    if (auto* label =
            engine::Label::createWithTTF(text, GAME_FONT_FILE, fontSize, engine::Size::ZERO,
                                         engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER)) {
        label->setBold(true);
        label->setTextColor(engine::Color4B(255, 255, 255, 255));
        label->setPosition(width / 2, height / 2);
        button->addChild(label, 1);
    }
    // The lambda holds its own copy of onTap, which therefore outlives this call. onTap must not
    // be empty, since calling an empty std::function throws.
    button->addTargetWithActionForControlEvents([onTap](engine::Ref*, engine::ControlEvent) { onTap(); },
                                                engine::ControlEvent::TOUCH_DOWN);
    return button;
}
