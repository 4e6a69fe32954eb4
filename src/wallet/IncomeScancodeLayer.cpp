#include "wallet/IncomeScancodeLayer.h"

#include "app/AppConstants.h"
#include "data/PubDBDataAccess.h"
#include "engine/base/Director.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "net/PubHttpRequestUtil.h"
#include "ui/common/ServiceListeners.h"
#include "wallet/WalletUi.h"

namespace {

const engine::Color4B kPage{186, 44, 41, 255};
const engine::Color3B kWhiteText{255, 254, 254};
const engine::Color3B kRulesYellow{255, 239, 157};
const char* const kTagCashNotice = "getCashNotice";
const char* const kHeading = "微信扫一扫";
const char* const kSlogan = "仅需三步，现金到手";
const char* const kSteps[] = {"好友微信", "扫描二维码", "好友提现", "你获得现金"};
const char* const kRulesTitle = "活动规则";

// Joined when called, so APP_TITLE is read on use and not during static initialisation.
std::string defaultRules() {
    return "1、邀请好友扫描您的二维码，成功邀请好友加入" + APP_TITLE +
           "后，你获得0.5元单次邀请奖励，同时你还可以获得好友提现5%分成奖励。\n"
           "2、被邀人填入你的邀请码并完成一笔提现，邀请奖励方可生效。\n3、好友的邀请次数不设上限。";
}

// Layout: fractions of the panel (p), the QR picture (q) and the visible size.
constexpr float kPanelBelowTop = 0.6f;
constexpr float kNoticeY = 0.26f, kHeadingY = 0.2f, kSloganY = -0.28f, kStepsY = -0.42f;
constexpr float kCodeShift = 0.03f;
// The pitch is also each step's wrapping width, so neighbouring columns touch but do not overlap.
constexpr float kStepsLeft = -0.25f, kStepPitch = 0.17f;
constexpr float kRulesWidth = 0.8f, kRulesY = 0.8f, kRulesTitleAbove = 0.6f, kRulesTitleShift = 0.8f;
constexpr float kNoticeSize = 30, kHeadingSize = 40, kSloganSize = 32, kStepSize = 28, kRulesSize = 26,
                kRulesTitleSize = 38;

// Narrows a wrapped label as far as it keeps its number of lines, so that
// its lines come out even and no character is left alone on the last one.
void evenLines(engine::Label* label) {
    const int lines = label->getStringNumLines();
    if (lines < 2) return;
    float width = label->getDimensions().width;
    const float step = 0.25f * label->getFontSize();
    while (width > step) {
        label->setDimensions(width - step, 0);
        if (label->getStringNumLines() != lines) break;
        width -= step;
    }
    label->setDimensions(width, 0);
}

}  // namespace

IncomeScancodeLayer::IncomeScancodeLayer() : backend(backendAnswerListener(this)), ticker(this, kNoticeTag) {}

bool IncomeScancodeLayer::init() {
    if (!engine::LayerColor::initWithColor(kPage)) return false;
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    WalletUi::claimAllTouches(this, true);
    // The page comes before the request, so the notice label already exists when the answer
    // arrives.
    buildPopup();
    // Takes the answers over from the income screen, which otherwise would be the one listening;
    // claiming has to come before the request.
    backend.claim();
    PubHttpRequestUtil::getInstance()->requestData(kTagCashNotice);
    return true;
}

void IncomeScancodeLayer::buildPopup() {
    const float W = visibleSize.width, H = visibleSize.height;
    using WalletUi::TextStyle;
    using Align = engine::TextHAlignment;

    WalletUi::addBackButton(this, [this] { toGoBack(); });

    if (auto* panel = engine::Sprite::create("income/income_scancode_bg.png")) {
        panelWidth = panel->getContentSize().width;
        panelHeight = panel->getContentSize().height;
        panel->setPosition(W / 2, H - kPanelBelowTop * panelHeight);
        addChild(panel, 0, kPanelTag);
    }
    panelY = H - kPanelBelowTop * panelHeight;
    const float pw = panelWidth, ph = panelHeight, py = panelY;

    if (auto* notice = WalletUi::label("", TextStyle{kNoticeSize, WalletUi::kBrown, true})) {
        notice->setPosition(W / 2, py + kNoticeY * ph);
        addChild(notice, 0, kNoticeTag);
    }
    if (auto* heading =
            WalletUi::label(kHeading, TextStyle{kHeadingSize, WalletUi::kBrown, true, Align::CENTER, 10})) {
        heading->setPosition(W / 2, py + kHeadingY * ph);
        addChild(heading, 0);
    }
    if (auto* code = engine::Sprite::create("income/income_code.png")) {
        const engine::Size q = code->getContentSize();
        code->setPosition(W / 2 + kCodeShift * q.width, py - kCodeShift * q.height);
        addChild(code, 0, kCodeTag);
    }
    if (auto* slogan =
            WalletUi::label(kSlogan, TextStyle{kSloganSize, kWhiteText, true, Align::CENTER, 10})) {
        slogan->setPosition(W / 2, py + kSloganY * ph);
        addChild(slogan, 0);
    }
    for (int i = 0; i < 4; ++i) {
        // Each step keeps to its own column: a longer one takes a second line.
        if (auto* step = WalletUi::label(
                kSteps[i], TextStyle{kStepSize, kWhiteText, true, Align::CENTER, 10, kStepPitch * pw})) {
            evenLines(step);
            step->setPosition(W / 2 + (kStepsLeft + kStepPitch * i) * pw, py + kStepsY * ph);
            addChild(step, 0);
        }
    }

    std::string rulesText = PubDBDataAccess::getInstance()->getFriendConfigInfo().scancode_desc;
    if (rulesText.empty()) rulesText = defaultRules();
    auto* rules = WalletUi::label(
        rulesText, TextStyle{kRulesSize, kRulesYellow, false, Align::LEFT, 15, kRulesWidth * W});
    if (!rules) return;
    const float rh = rules->getContentSize().height;
    rules->setPosition(W / 2, kRulesY * rh);
    addChild(rules, 0, kRulesTag);
    if (auto* title =
            WalletUi::label(kRulesTitle, TextStyle{kRulesTitleSize, kRulesYellow, true, Align::CENTER, 10})) {
        title->setPosition(W / 2, rules->getPositionY() + kRulesTitleAbove * rh +
                                      kRulesTitleShift * title->getContentSize().height);
        addChild(title, 0);
    }
}

void IncomeScancodeLayer::dataRequestCompletedForNoticeRecord(NoticeList list) {
    ticker.notices(std::move(list));
}

void IncomeScancodeLayer::toGoBack() {
    // Removal is handed on with a delay, so the layer is not taken away inside its own button's
    // callback.
    WalletUi::removeLater(this, WalletUi::kCloseDelay);
}

void IncomeScancodeLayer::onExit() {
    engine::LayerColor::onExit();
    // Gives up the answers, so a late notice list is not delivered to a popup that has left the
    // screen.
    backend.release();
}
