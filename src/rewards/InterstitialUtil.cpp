#include "rewards/InterstitialUtil.h"

#include "app/AppConstants.h"
#include "core/AppCommentUtil.h"
#include "core/AppSoundUtil.h"
#include "core/PubUserDefaultUtil.h"
#include "data/PubDBDataAccess.h"

namespace {

constexpr int kAppWideType = 3;
constexpr const char* kBudSwitch = "open_bud_interstitial";
constexpr const char* kGdtSwitch = "open_gdt_interstitial";
constexpr const char* kBudSlot = "bud_mod_interstitial";
constexpr const char* kGdtSlot = "gdt_mod_interstitial";

}  // namespace

namespace {
InterstitialUtil* made = nullptr;
}  // namespace

InterstitialUtil* InterstitialUtil::getInstance() {
    if (!made) made = new InterstitialUtil();
    return made;
}

InterstitialUtil* InterstitialUtil::getInstanceIfMade() {
    return made;
}

InterstitialUtil::InterstitialUtil() {
    // Read once: a refresh of the table later in the session waits for the next start.
    loadAppConfigInfo();
}

void InterstitialUtil::loadAppConfigInfo() {
    // Without a matching row this default record is what gets stored.
    AppConfigInfo kept;
    for (const AppConfigInfo& row : PubDBDataAccess::getInstance()->getAppConfigList(kAppWideType).list) {
        if (row.name == PARAMS_CONFIG_NAME) kept = row;
    }
    setAppConfigInfo(kept);
}

std::string InterstitialUtil::getValueFromConfig(const std::string& key) const {
    AppConfigInfo info = getAppConfigInfo();
    // The empty result makes a switch read as off and a slot as 0, which selects nothing.
    if (info.id <= 0 || info.config_params.empty()) return "";
    return AppCommentUtil::getConfigParamWithKey(key, info.config_params);
}

void InterstitialUtil::setMaxMod() {
    maxMod =
        (getValueFromConfig(kBudSwitch) == "1" ? 1 : 0) + (getValueFromConfig(kGdtSwitch) == "1" ? 1 : 0);
}

namespace {

// A slot list such as ",1,3," is not a number here and selects nothing.
int slotValue(const std::string& value) {
    if (value.empty() || !AppCommentUtil::isNumber(value)) return 0;
    return AppCommentUtil::leadingInt(value);
}

}  // namespace

int InterstitialUtil::getBuInterstitialModValue() const {
    return slotValue(getValueFromConfig(kBudSlot));
}

int InterstitialUtil::getGDTInterstitialModValue() const {
    return slotValue(getValueFromConfig(kGdtSlot));
}

// With both switches on, Bud at slot 1 and GDT at slot 2, counter 1 selects Bud and counter 2 GDT.
// With one switch on maxMod is 1, so slot 2 is out of range.
bool InterstitialUtil::isSelected(const char* switchKey, int slot) const {
    if (getValueFromConfig(switchKey) != "1") return false;
    if (slot < 1 || slot > maxMod) return false;
    return slot == PubUserDefaultUtil::getInterstitialShowCount();
}

bool InterstitialUtil::isShowBu() const {
    return isSelected(kBudSwitch, getBuInterstitialModValue());
}

bool InterstitialUtil::isShowGDT() const {
    return isSelected(kGdtSwitch, getGDTInterstitialModValue());
}

void InterstitialUtil::initInterstitial() {
    setMaxMod();
    if (isShowBu()) {
        // The delegate is set before the request, so that an early event is not lost.
        BudScreenVideoAdapter::getInstance()->setDelegate(this);
        BudScreenVideoAdapter::getInstance()->requestVideo();
    }
    if (isShowGDT()) {
        GDTInterstitialAdapter::getInstance()->setDelegate(this);
        GDTInterstitialAdapter::getInstance()->requestInterstitial();
    }
}

void InterstitialUtil::showInterstitial() {
    bool gdt = false;
    if (getAppConfigInfo().id != 0) {
        setMaxMod();
        // Bud wins when both networks are configured with the same slot.
        gdt = !isShowBu() && isShowGDT();
    }
    if (gdt) {
        GDTInterstitialAdapter::getInstance()->setDelegate(this);
        GDTInterstitialAdapter::getInstance()->showInterstitial();
    } else {
        BudScreenVideoAdapter::getInstance()->setDelegate(this);
        BudScreenVideoAdapter::getInstance()->showVideo();
    }
    // Comes after the choice; moved up, it would make the selection read the next slot.
    advanceSlot();
}

// With maxMod 2 the counter runs 1, 2, 1. With maxMod 0 or 1 it stays at 1, and a stored value
// outside the range, such as 0 or 5, also returns to 1.
void InterstitialUtil::advanceSlot() {
    const int c = PubUserDefaultUtil::getInterstitialShowCount();
    int next = 1;
    if (c >= 1 && c < maxMod) next = c + 1;
    PubUserDefaultUtil::setInterstitialShowCount(next);
}

void InterstitialUtil::budScreenVideoWillShow() {
    // Without a listener the music is left alone as well, here and in the finishing event.
    if (!delegate) return;
    AppSoundUtil::pauseMusic();
    delegate->interstitialWillShow();
}

void InterstitialUtil::budScreenVideoFinished() {
    if (!delegate) return;
    AppSoundUtil::resumeMusic();
    delegate->interstitialFinished();
}

void InterstitialUtil::gdtInterstitialWillShow() {
    budScreenVideoWillShow();
}

void InterstitialUtil::gdtInterstitialFinished() {
    budScreenVideoFinished();
}
