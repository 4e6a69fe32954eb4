/*
 * Passes keyboard input to the one attached TextField and tells the platform's handler when to
 * show or hide the keyboard. Input with no field attached is dropped.
 */
#include "engine/ui/TextInput.h"

#include "engine/ui/TextField.h"

namespace engine {
namespace {

TextField* g_attached = nullptr;
TextInput::KeyboardHandler& handler() {
    // Created on first use, so a handler can be set even during static initialization.
    static TextInput::KeyboardHandler h;
    return h;
}

}  // namespace

void TextInput::setKeyboardHandler(KeyboardHandler h) {
    handler() = std::move(h);
}

TextField* TextInput::getAttached() {
    return g_attached;
}

void TextInput::attach(TextField* field) {
    if (g_attached == field) return;
    if (g_attached) {
        TextField* old = g_attached;
        // Cleared before the callback, so a detach from the old field does nothing and the
        // keyboard isn't hidden during the switch.
        g_attached = nullptr;
        old->onDetached();
    }
    g_attached = field;
    if (handler()) handler()(true);
}

void TextInput::detach(TextField* field) {
    // A field that has already been replaced can't close its successor's keyboard.
    if (!field || g_attached != field) return;
    g_attached = nullptr;
    if (handler()) handler()(false);
}

void TextInput::insertText(const std::string& text) {
    if (g_attached) g_attached->insertText(text);
}

void TextInput::deleteBackward() {
    if (g_attached) g_attached->deleteBackward();
}

void TextInput::setComposition(const std::string& text) {
    if (g_attached) g_attached->setCompositionText(text);
}

}  // namespace engine
