#pragma once

#include <functional>
#include <string>

namespace engine {

class TextField;

// The keyboard: at most one text field is attached at a time and receives
// what the host types (on the desktop SDL's text input, with IME
// composition). The host installs a handler that opens and closes its
// keyboard; tests type through the field's API.
class TextInput {
public:
    using KeyboardHandler = std::function<void(bool open)>;

    static void setKeyboardHandler(KeyboardHandler handler);
    static TextField* getAttached();

    // From the host.
    static void insertText(const std::string& text);
    static void deleteBackward();
    static void setComposition(const std::string& text);

private:
    friend class TextField;
    static void attach(TextField* field);
    static void detach(TextField* field);
};

}  // namespace engine
