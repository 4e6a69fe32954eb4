#include "wallet/ClearAccountLayer.h"

#include "core/AppSoundUtil.h"
#include "core/PubUserDefaultUtil.h"
#include "data/PubDBDataAccess.h"
#include "engine/base/Director.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/RichText.h"
#include "hub/GameWelcome.h"
#include "net/PubHttpRequestUtil.h"
#include "ui/common/NoticePopup.h"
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
constexpr float kTextSize = 34, kNoticeSize = 32;

// The answer to a cancellation that went out is applied whoever is on screen
// by then: refusing while it was on its way must not leave a closed account's
// ids and coins in the game.
void settleCancellation(const std::string& code, const std::string& errMsg) {
    if (code == kCodeSuccess) {
        PubToastUtil::showToast(kCancelled);
        ClearAccountLayer::resetAccountState();
        static int returnTimer = 0;
        engine::Director::getInstance()->getScheduler()->scheduleOnce(
            [](float) {
                // The screens beneath belong to the wiped account: the new start stands alone.
                if (engine::Scene* welcome = GameWelcome::createScene())
                    engine::Director::getInstance()->replaceSceneClearingStack(welcome);
            },
            &returnTimer, "backToWelcome", ClearAccountLayer::kReturnDelay);
    } else if (code == kCodeFail) {
        PubToastUtil::showToast(errMsg.empty() ? std::string(kFailed) : kFailedWith + errMsg);
    } else {
        PubToastUtil::showToast(kBusy);
    }
}

}  // namespace

// Creates the slot with this popup as owner; it is claimed later, when a request is sent.
ClearAccountLayer::ClearAccountLayer() : backend(backendAnswerListener(this)) {}

bool ClearAccountLayer::init() {
    if (!engine::LayerColor::initWithColor(kDim)) return false;
    // The consent popup's layout, with its buttons the other way round: confirm on the left.
    const noticePopup::Frame frame = noticePopup::addPanel(this, "cancelaccount_bg.png", kTitle);
    auto* text = engine::RichText::create();
    text->pushText(kText, noticePopup::kBrown, kTextSize);
    noticePopup::addRichText(this, frame, text);
    auto* ok = engine::MenuItemImage::create("cancelaccount_ok_btn.png", "cancelaccount_ok_on_btn.png",
                                             [this](engine::Ref*) { okTouch(); });
    auto* refuse =
        engine::MenuItemImage::create("cancelaccount_refuse_btn.png", "cancelaccount_refuse_on_btn.png",
                                      [this](engine::Ref*) { refuseTouch(); });
    noticePopup::addButtonRow(this, frame, ok, refuse);
    const noticePopup::Scrolling notice =
        noticePopup::addScrollingText(this, frame, this, kNotice, kNoticeSize);
    scrollView = notice.view;
    noticeLabel = notice.label;
    WalletUi::claimAllTouches(this, true);
    return true;
}

void ClearAccountLayer::okTouch() {
    // One cancellation on its way at a time, and none after it succeeded.
    if (!request.isFree()) return;
    AppSoundUtil::playSound(kClickSound);
    if (delegate) delegate->clearAccountLayerOK();
    request.begin();
    backend.claim();
    PubHttpRequestUtil::getInstance()->requestData(kTagCancelAccount, false, settleCancellation);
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

void ClearAccountLayer::dataRequestCompleted(std::string tag, std::string code, std::string) {
    if (tag != kTagCancelAccount || !request.isBusy()) return;
    request.finish();
    // Settled already; after a success the way on is the new start alone.
    if (code == kCodeSuccess) request.closing();
}

void ClearAccountLayer::onExit() {
    engine::LayerColor::onExit();
    // Gives up the slot whenever the popup leaves the screen, so the backend is not left with a
    // pointer to it; okTouch() claims it again for the next request.
    backend.release();
}
