#include "hub/QozAgreementLayer.h"

#include "app/AppConstants.h"
#include "core/AppSoundUtil.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/RichText.h"
#include "hub/QozAgreementLayerDelegate.h"
#include "ui/common/NoticePopup.h"
#include "ui/common/PopupParts.h"
#include "ui/common/PubToastUtil.h"

namespace {

const engine::Color4B kDim(0, 0, 0, 128);
const engine::Color3B kBrown = noticePopup::kBrown;
constexpr int kClickSound = 5;

constexpr float kConsentFontSize = 34;
constexpr float kPermissionsFontSize = 30;

const char* const kTitle = "隐私政策提示";
const char* const kConsentBefore = "请您充分阅读并理解决我们的";
const char* const kAgreementLink = "《用户协议》";
const char* const kBetweenLinks = "、";
const char* const kPrivacyLink = "《隐私政策》";
const char* const kConsentAfter = "及上述权限内容，并同意的情况下，使用本产品。";
const char* const kPermissions =
    "【权限-存储】：您使用本产品时，为了缓存数据信息，我们需要您授权存储权限；\n"
    "\n"
    "【权限-获取设备信息】：您下载并打开本产品时，为了实现风控目的，我们为防止机器人恶意盗刷金币，"
    "我们需要您提供设备权限，以便我们获取您的设备信息；\n"
    "\n"
    "【权限-地理位置】：基于不同的地域展现不同的活动及实现风控需要，基于您的明确同意，"
    "我们需要收集您的地理位置信息。";

}  // namespace

const char* const QozAgreementLayer::kRefuseToast = "需同意才能使用本产品";

bool QozAgreementLayer::init() {
    if (!engine::LayerColor::initWithColor(kDim)) return false;
    panelCreate();
    buttonsCreate();
    permissionsCreate();
    popup::swallowTouches(this);
    return true;
}

void QozAgreementLayer::panelCreate() {
    frame = noticePopup::addPanel(this, "qoz_agreement_bg.png", kTitle);
    // System font; a tap on a link opens its page in the browser.
    auto* consent = engine::RichText::create();
    consent->pushText(kConsentBefore, kBrown, kConsentFontSize);
    consent->pushLink(kAgreementLink, AGREEMENT_URL, kBrown, kConsentFontSize);
    consent->pushText(kBetweenLinks, kBrown, kConsentFontSize);
    consent->pushLink(kPrivacyLink, PRIVACY_URL, kBrown, kConsentFontSize);
    consent->pushText(kConsentAfter, kBrown, kConsentFontSize);
    noticePopup::addRichText(this, frame, consent);
}

void QozAgreementLayer::buttonsCreate() {
    auto* refuse =
        engine::MenuItemImage::create("qoz_agreement_refuse_btn.png", "qoz_agreement_refuse_on_btn.png",
                                      [this](engine::Ref* sender) { refuseTouch(sender); });
    auto* ok = engine::MenuItemImage::create("qoz_agreement_ok_btn.png", "qoz_agreement_ok_on_btn.png",
                                             [this](engine::Ref* sender) { okTouch(sender); });
    noticePopup::addButtonRow(this, frame, refuse, ok);
}

void QozAgreementLayer::permissionsCreate() {
    const noticePopup::Scrolling made =
        noticePopup::addScrollingText(this, frame, this, kPermissions, kPermissionsFontSize);
    scrollView = made.view;
    permissionsLabel = made.label;
}

void QozAgreementLayer::okTouch(engine::Ref*) {
    AppSoundUtil::playSound(kClickSound);
    // The listener's going on must not take the popup away under this call.
    retain();
    if (delegate) delegate->QozAgreementLayerOK();
    removeFromParentAndCleanup(true);
    release();
}

void QozAgreementLayer::refuseTouch(engine::Ref*) {
    AppSoundUtil::playSound(kClickSound);
    PubToastUtil::showToast(kRefuseToast);
}
