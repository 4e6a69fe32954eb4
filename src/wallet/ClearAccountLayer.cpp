/*
 * Asks for consent and then cancels the account. init() must build the panel first, because the
 * buttons and the notice are placed from bgW, bgH and bgY. okTouch() marks the request as begun,
 * claims the backend's listener slot and sends it; the answer arrives in dataRequestCompleted().
 * Success wipes the stored account values and schedules the welcome scene, while a failure leaves
 * the popup open for another try. The request object is the shared state that decides which button
 * presses and answers count.
 */
#include "wallet/ClearAccountLayer.h"

#include "core/AppSoundUtil.h"
#include "core/PubUserDefaultUtil.h"
#include "data/PubDBDataAccess.h"
#include "engine/base/Director.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "hub/GameWelcome.h"
#include "hub/QozAgreementLayer.h"
#include "net/PubHttpRequestUtil.h"
#include "ui/common/PubToastUtil.h"
#include "ui/common/ServiceListeners.h"
#include "wallet/ClearAccountLayerDelegate.h"
#include "wallet/WalletUi.h"

namespace {

constexpr int kClickSound = 5;
const char* const kTagCancelAccount = "cancelAccount";
const char* const kCodeSuccess = "success";
const char* const kCodeFail = "fail";
const char* const kCancelled = "账号注销成功!";
const char* const kFailed = "账号注销失败";
const char* const kFailedWith = "账号注销失败：";
const char* const kBusy = "服务器繁忙，请稍后再试";

const char* const kTitle = "注销帐号提醒";
const char* const kText = "为了保护您的合法权益，请您在注销前审慎阅读并充分理解以上内容。";
const char* const kNotice =
    "1、请您注意注销帐户一经操作，将不可恢复；\n"
    "\n"
    "2、注销成功后，你的个人资料、历史消息等无法找回；\n"
    "\n"
    "3、注销成功后，你帐号中的数据和消息都将依据《隐私政策》删除或匿名化处理，即您使用相同的手机再次使用本产"
    "品，"
    "仍无法查询和找回相关记录。";

const engine::Color4B kDim(0, 0, 0, 128);

// The consent popup's layout: fractions of the visible size or of the panel (bgW, bgH).
constexpr float kPanelY = 0.55f;
// The title and the text are children of the panel, so their y fractions count from its lower
// edge. The buttons and the notice view are children of the layer, and theirs count from the
// panel's centre, which is why some are negative.
constexpr float kTitleY = 0.95f, kTitleSize = 40;
constexpr float kTextY = 0.23f, kTextWidth = 0.8f, kTextHeight = 0.3f, kTextSize = 34, kTextLineHeight = 50,
                kTextVerticalSpace = 10;
constexpr float kButtonY = -0.42f, kButtonShift = 0.6f;
// The view reaches from 0.15 of the panel's height below its centre to 0.40 above it.
constexpr float kViewWidth = 0.9f, kViewHeight = 0.55f, kViewBottom = -0.15f;
constexpr float kNoticeSize = 32, kNoticeLineSpacing = 5;

}  // namespace

// Creates the slot with this popup as owner; it is claimed later, when a request is sent.
ClearAccountLayer::ClearAccountLayer() : backend(backendAnswerListener(this)) {}

bool ClearAccountLayer::init() {
    if (!engine::LayerColor::initWithColor(kDim)) return false;
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    panelCreate();
    buttonsCreate();
    noticeCreate();
    WalletUi::claimAllTouches(this, true);
    return true;
}

void ClearAccountLayer::panelCreate() {
    const float W = visibleSize.width, H = visibleSize.height;
    // Set before the picture is loaded, since the buttons and the notice need it even if the panel
    // is missing.
    bgY = kPanelY * H;
    auto* panel = engine::Sprite::create("cancelaccount_bg.png");
    if (!panel) return;
    panel->setPosition(0.5f * W, bgY);
    addChild(panel, 0, kPanelTag);
    bgW = panel->getContentSize().width;
    bgH = panel->getContentSize().height;
    if (auto* title = WalletUi::label(kTitle, WalletUi::TextStyle{kTitleSize, WalletUi::kBrown, true})) {
        title->setPosition(0.5f * bgW, kTitleY * bgH);
        panel->addChild(title, 1, kTitleTag);
    }
    auto* text = engine::RichText::create();
    text->pushText(kText, WalletUi::kBrown, kTextSize);
    text->setLineHeight(kTextLineHeight);
    text->setVerticalSpace(kTextVerticalSpace);
    text->setFixedSize(engine::Size(kTextWidth * bgW, kTextHeight * bgH));
    text->setPosition(0.5f * bgW, kTextY * bgH);
    panel->addChild(text, 1, kTextTag);
}

void ClearAccountLayer::buttonsCreate() {
    // With H = 1000 and a panel 600 high, bgY is 550 and y is 550 - 252 = 298, near the panel's
    // lower edge at 250.
    const float W = visibleSize.width, y = bgY + kButtonY * bgH;
    auto* ok = engine::MenuItemImage::create("cancelaccount_ok_btn.png", "cancelaccount_ok_on_btn.png",
                                             [this](engine::Ref*) { okTouch(); });
    auto* refuse =
        engine::MenuItemImage::create("cancelaccount_refuse_btn.png", "cancelaccount_refuse_on_btn.png",
                                      [this](engine::Ref*) { refuseTouch(); });
    if (ok) {
        // Here OK stands on the left and the refusal on the right, the reverse of PubPopWinLayer.
        // Buttons 200 wide are centred 120 from the middle.
        ok->setPosition(0.5f * W - kButtonShift * ok->getContentSize().width, y);
        ok->setTag(kOkTag);
    }
    if (refuse) {
        refuse->setPosition(0.5f * W + kButtonShift * refuse->getContentSize().width, y);
        refuse->setTag(kRefuseTag);
    }
    if (auto* menu = engine::Menu::create(ok, refuse)) {
        menu->setPosition(0, 0);
        addChild(menu, 1, kMenuTag);
    }
}

void ClearAccountLayer::noticeCreate() {
    const float vw = kViewWidth * bgW, vh = kViewHeight * bgH;
    scrollView = engine::ScrollView::create(engine::Size(vw, vh));
    scrollView->setDirection(engine::ScrollView::Direction::VERTICAL);
    scrollView->setTouchEnabled(true);
    scrollView->setBounceable(false);
    scrollView->setDelegate(this);
    // The position is the view's lower-left corner: a view 540 wide on a screen 720 wide starts at
    // x = 90, which centres it.
    scrollView->setPosition((visibleSize.width - vw) / 2, bgY + kViewBottom * bgH);
    addChild(scrollView, 1, kScrollViewTag);
    WalletUi::TextStyle style{
        kNoticeSize, WalletUi::kBrown, false, engine::TextHAlignment::LEFT, kNoticeLineSpacing, vw};
    noticeLabel = WalletUi::label(kNotice, style);
    // Without the label the scroll view stays in place, but empty.
    if (!noticeLabel) return;
    noticeLabel->setVerticalAlignment(engine::TextVAlignment::TOP);
    scrollView->addChild(noticeLabel, 1);
    // Needs the height of the finished label, so it runs after the text is set; its result gives
    // the label's centre, the content height and the starting offset.
    const QozAgreementLayer::Fit fit =
        QozAgreementLayer::fitLabel(noticeLabel->getContentSize().height, vw, vh);
    noticeLabel->setPosition(vw / 2, fit.centreY);
    scrollView->setContentSize(engine::Size(vw, fit.contentHeight));
    // Follows setContentSize() because the offset refers to that content; false applies it without
    // animation.
    scrollView->setContentOffset(engine::Vec2(0, fit.offsetY), false);
}

void ClearAccountLayer::okTouch() {
    // One cancellation on its way at a time, and none after it succeeded.
    if (!request.isFree()) return;
    AppSoundUtil::playSound(kClickSound);
    // Tells the delegate about the press, not the outcome; the result is shown to the player by
    // toast alone.
    if (delegate) delegate->clearAccountLayerOK();
    // The state and the slot are set before sending, so that even an immediate answer finds the
    // request busy and this popup listening.
    request.begin();
    backend.claim();
    PubHttpRequestUtil::getInstance()->requestData(kTagCancelAccount);
}

void ClearAccountLayer::refuseTouch() {
    // The account is gone: the way on is the new start, not the settings beneath.
    if (request.isClosing()) return;
    AppSoundUtil::playSound(kClickSound);
    ClearAccountLayerDelegate* listener = delegate;
    // The listener may remove this popup during the callback; the extra reference keeps it alive
    // until release(), which therefore comes last.
    retain();
    if (listener) listener->clearAccountLayerCancel();
    removeFromParentAndCleanup(true);
    release();
}

// Resets the stored values only after the backend has confirmed the cancellation: coins and user
// ID go to 0, levels to 1, the all-pass values to 0 and the WeiXin texts to empty.
void ClearAccountLayer::resetAccountState() {
    using P = PubUserDefaultUtil;
    P::setUserGoldCoin(0);
    P::setUserID(0);
    P::setUserJLLevelID(1);
    P::setUserCaiLevelID(1);
    P::setUserJLIsAllpass(0);
    P::setUserCaiIsAllpass(0);
    P::setUserWxOpenid("");
    P::setUserWxUnionid("");
    P::setUserWxAvatarurl("");
    P::setUserWxNickName("");
    for (const SubjectCateInfo& cate : PubDBDataAccess::getInstance()->getSubjectAllSubCateList()) {
        // The category name selects the level to reset, so an entry without one is skipped.
        if (cate.category.empty()) continue;
        // Only a level above 1 is written: 7 becomes 1, while 0 and 1 are left as they are.
        if (P::getUserLevelId(cate.category) > 1) P::setUserLevelId(cate.category, 1);
    }
}

void ClearAccountLayer::dataRequestCompleted(std::string tag, std::string code, std::string errMsg) {
    // Drops answers to other requests, and also a repeated answer, because the first one has
    // already ended the busy state.
    if (tag != kTagCancelAccount || !request.isBusy()) return;
    // Done before the code is examined, so every kind of failure frees the OK button again.
    request.finish();
    if (code == kCodeSuccess) {
        // From here until the scene changes, both buttons are ignored.
        request.closing();
        PubToastUtil::showToast(kCancelled);
        resetAccountState();
        // The delay leaves the success toast on view for a while. The lambda captures nothing from
        // this popup, and if the welcome scene cannot be created the current one stays.
        scheduleOnce(
            [](float) {
                // The screens beneath belong to the wiped account: the new start stands alone.
                if (engine::Scene* welcome = GameWelcome::createScene())
                    engine::Director::getInstance()->replaceSceneClearingStack(welcome);
            },
            kReturnDelay, "backToWelcome");
    } else if (code == kCodeFail) {
        // The backend's reason is appended when there is one; otherwise the fixed text stands
        // alone.
        PubToastUtil::showToast(errMsg.empty() ? std::string(kFailed) : kFailedWith + errMsg);
    } else {
        // Any code other than the two known ones counts as a busy server.
        PubToastUtil::showToast(kBusy);
    }
}

void ClearAccountLayer::onExit() {
    engine::LayerColor::onExit();
    // Gives up the slot whenever the popup leaves the screen, so the backend is not left with a
    // pointer to it; okTouch() claims it again for the next request.
    backend.release();
}
