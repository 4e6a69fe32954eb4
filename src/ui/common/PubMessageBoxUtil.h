#pragma once

#include <string>

#include "ui/common/PubPopWinLayerDelegate.h"

namespace engine {
class Node;
}

// Shows a message in a one-button popup window; the button only closes it.
class PubMessageBoxUtil : public PubPopWinLayerDelegate {
public:
    static PubMessageBoxUtil* getInstance();

    void popWinLayerOK(std::string popTag) override;
    void popWinLayerCancel(std::string popTag) override;
    virtual ~PubMessageBoxUtil() = default;

    // Adds the window to the parent at z-order 9; the title is not drawn.
    void createMessageBox(engine::Node* parent, std::string title, std::string message);

    static constexpr const char* kPopTag = "messageBox";
    static constexpr int kZOrder = 9;

private:
    PubMessageBoxUtil() = default;
};
