/*
 * Puts a Label behind a tappable menu entry; selection, enabling and firing the callback are
 * inherited from MenuItem without overrides.
 */
#pragma once

#include <string>

#include "engine/ui/MenuItem.h"

namespace engine {

class Label;

// A text item; its size follows the label's.
class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Label* label, const Callback& callback = nullptr);
    bool initWithLabel(Label* label, const Callback& callback);

    void setString(const std::string& text);
    std::string getString() const;
    Label* getLabel() const { return label_; }
    void setLabel(Label* label);

protected:
    MenuItemLabel() = default;

private:
    void fit();
    // Null from construction until a label is set, so getLabel() can return null.
    Label* label_ = nullptr;
};

}  // namespace engine
