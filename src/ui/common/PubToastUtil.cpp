#include "ui/common/PubToastUtil.h"

#include <new>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "ui/common/GameFont.h"

namespace {

constexpr float kFontSize = 40;
constexpr uint8_t kBoxOpacity = 150;
// Enough to look back over one flow; older entries are dropped.
constexpr size_t kKept = 64;

std::vector<PubToastUtil::Shown>& shownList() {
    static std::vector<PubToastUtil::Shown> list;
    return list;
}

void remember(const std::string& text, bool longer, bool displayed) {
    auto& list = shownList();
    if (list.size() >= kKept) list.erase(list.begin());
    list.push_back({text, longer, displayed});
}

}  // namespace

PubToastUtil::PubToastUtil() = default;

PubToastUtil::~PubToastUtil() = default;

void PubToastUtil::showToast(const std::string& text, bool longer) {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    if (!scene) {
        engine::logWarn("toast without a running scene: %s", text.c_str());
        remember(text, longer, false);
        return;
    }
    const engine::Size visible = director->getVisibleSize();

    auto* box = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), 0, 0);
    auto* label = engine::Label::createWithTTF(text, GAME_FONT_FILE, kFontSize, engine::Size::ZERO,
                                               engine::TextHAlignment::CENTER);
    auto* toast = new (std::nothrow) PubToastUtil();
    if (!box || !label || !toast || !toast->init()) {
        delete toast;
        remember(text, longer, false);
        return;
    }
    toast->autorelease();
    box->setOpacity(kBoxOpacity);
    label->setTextColor(engine::Color4B::WHITE);
    label->enableBold();

    const float margin = engine::Label::getSystemFontSize();
    const engine::Size textSize = label->getContentSize();
    const float width = textSize.width * 1.2f + margin;
    const float height = textSize.height * 1.5f + margin;
    box->changeWidthAndHeight(width, height);
    box->setPosition(visible.width / 2 - width / 2, visible.height / 2);
    label->setPosition(width / 2, height / 2);
    box->addChild(label);

    toast->addChild(box);
    toast->scheduleOnce([toast](float dt) { toast->onScheduleOnce(dt); },
                        longer ? kLongSeconds : kShortSeconds, "toast");
    scene->addChild(toast);
    remember(text, longer, true);
}

void PubToastUtil::onScheduleOnce(float) {
    removeFromParentAndCleanup(true);
}

std::vector<PubToastUtil::Shown> PubToastUtil::recentToasts() {
    return shownList();
}

std::vector<std::string> PubToastUtil::recentTexts() {
    std::vector<std::string> texts;
    for (const auto& s : shownList()) texts.push_back(s.text);
    return texts;
}

void PubToastUtil::clearRecent() {
    shownList().clear();
}
