/*
 * Fills a PopWinInfo of type 1 and opens a PubPopWinLayer with this object as delegate; both
 * callbacks are empty because the window removes itself.
 */
#include "ui/common/PubMessageBoxUtil.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "ui/common/PopWinInfo.h"
#include "ui/common/PubPopWinLayer.h"

// The instance is created on first use and never deleted, so an open window can keep it as a raw
// delegate pointer.
PubMessageBoxUtil* PubMessageBoxUtil::getInstance() {
    static PubMessageBoxUtil* instance = new PubMessageBoxUtil();
    return instance;
}

void PubMessageBoxUtil::popWinLayerOK(std::string) {}

void PubMessageBoxUtil::popWinLayerCancel(std::string) {}

void PubMessageBoxUtil::createMessageBox(engine::Node* parent, std::string title, std::string message) {
    if (!parent) {
        engine::logError("message box without a screen: %s", message.c_str());
        return;
    }
    PopWinInfo info;
    info.popTag = kPopTag;
    info.title = std::move(title);
    info.message = std::move(message);
    info.type = 1;

    PubPopWinLayer* window = PubPopWinLayer::create();
    if (!window) return;
    window->setDelegate(this);
    window->setPopWinTag(kPopTag);
    window->createPopUI(info);
    parent->addChild(window, kZOrder);
}
