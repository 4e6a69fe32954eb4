/*
 * Puts two main tabs at the top of the screen and gives each its own layer, made the first time
 * that tab is shown and afterwards hidden or shown again by its tag. selectTab() records the
 * choice in currentTab and showTab() acts on it, placing new layers below contentTop, which
 * buildTabs() has worked out by then. Requests pass through request(), which claims the backend's
 * answers first; the answers come back through the dataRequestCompleted methods and go to the
 * layer concerned, if it exists yet. Sub tab clicks in the friends layer come back here as further
 * requests.
 */
#include "wallet/IncomeHome.h"

#include "core/AppSoundUtil.h"
#include "data/PubDBDataAccess.h"
#include "engine/base/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "net/PubHttpRequestUtil.h"
#include "ui/common/ServiceListeners.h"
#include "wallet/IncomeFriendLayer.h"
#include "wallet/IncomeProfitLayer.h"
#include "wallet/IncomeShareLayer.h"
#include "wallet/WalletUi.h"
#include "wallet/WxShareLayer.h"

namespace {

constexpr int kClickSound = 5;
const char* const kTagFriendIncome = "getFriendIncome";
const char* const kTagFriendRecord = "getFriendRecord";
const char* const kTagFriendRecordNotActive = "getFriendRecordNotActive";
const char* const kTagFriendGoldCoinRecord = "getFriendGoldCoinRecord";
const char* const kCurrentTabImage = "income/income_tab1.png";
const char* const kOtherTabImage = "income/income_tab2.png";
const char* const kTab1Title = "好友收益";
const char* const kTab2Title = "我的好友";

// Layout: fractions of H and of the tabs' parts.
constexpr float kTabsY = 0.87f, kTopBeforeTabs = 0.86f;
// The second title moves left by a quarter of its width to leave room for the friend count on its
// right: a title 144 wide sits 36 left of its tab's centre.
constexpr float kTitleDrop = 0.1f, kTitle2Shift = 0.25f, kCountShift = 0.6f;
constexpr float kTitleSize = 36, kCountSize = 28, kLineSpacing = 10;

}  // namespace

IncomeHome::IncomeHome() : backend(backendAnswerListener(this)) {}

// If the layer can't be made, the caller still gets a scene, just an empty one.
engine::Scene* IncomeHome::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (auto* layer = IncomeHome::create()) scene->addChild(layer);
    return scene;
}

// The order matters: contentTop and friendConfig must be filled before showTab(), which hands both
// to the profit layer it makes. The first income request goes out from here, before onEnter() has
// run, which works because request() claims the listener itself.
bool IncomeHome::init() {
    if (!engine::LayerColor::initWithColor(WalletUi::kScreenColour)) return false;
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    currentTab = 1;
    // Fallback for a missing tab picture; buildTabs() replaces it with the real lower edge of the
    // tabs. A height of 1280 gives 1100.
    contentTop = static_cast<int>(kTopBeforeTabs * visibleSize.height);
    friendConfig = PubDBDataAccess::getInstance()->getFriendConfigInfo();

    WalletUi::addBackButton(this, [] { engine::Director::getInstance()->popScene(); });
    buildTabs();
    showTab();

    if (auto* popup = IncomeShareLayer::create()) {
        // The popup sits at z 2, above the tab layers at z 1 and below the share picture at z 3.
        // Its delegate is this screen, which must therefore outlive it; as the popup's parent it
        // does.
        popup->setDelegate(this);
        popup->shareDecrUICreate(friendConfig.share_desc);
        addChild(popup, kShareInvitationZ, kShareInvitationTag);
    }
    return true;
}

void IncomeHome::buildTabs() {
    const float W = visibleSize.width, y = kTabsY * visibleSize.height;
    const WalletUi::TextStyle titleStyle{kTitleSize, WalletUi::kBrown, true, engine::TextHAlignment::CENTER,
                                         kLineSpacing};
    // Both positions start at the middle of the screen, so a title whose tab picture is missing
    // still has a place. With the pictures loaded, the two tabs meet at the centre line.
    engine::Vec2 tab1At(W / 2, y), tab2At(W / 2, y);
    if (auto* tab1 = engine::Sprite::create(kCurrentTabImage)) {
        const engine::Size s = tab1->getContentSize();
        tab1At.x = W / 2 - s.width / 2;
        tab1->setPosition(tab1At);
        addChild(tab1, 0, kTab1ImageTag);
        // One unit above the tab's lower edge, so the content tucks under it without a gap. With y
        // 1113.6 and a tab 80 high this is 1113.6 - 40 + 1, cut to 1074.
        contentTop = static_cast<int>(y - s.height / 2 + 1);
    }
    if (auto* tab2 = engine::Sprite::create(kOtherTabImage)) {
        tab2At.x = W / 2 + tab2->getContentSize().width / 2;
        tab2->setPosition(tab2At);
        addChild(tab2, 0, kTab2ImageTag);
    }
    // Adds a title and, over its tab, a button without pictures that takes the touches. The button
    // is as wide as the title and twice as high, so without a title there is no touch area either.
    auto addTitle = [&](const char* text, engine::Vec2 tabAt, float shift, int titleTag, int touchTag,
                        int n) {
        auto* title = WalletUi::label(text, titleStyle);
        if (!title) return;
        const engine::Size t = title->getContentSize();
        title->setPosition(tabAt.x - shift * t.width, y - kTitleDrop * t.height);
        addChild(title, 0, titleTag);
        // The handler runs long after this lambda has returned, so it keeps its own copy of n.
        if (auto* area = WalletUi::touchDownButton(
                "", "", [this, n] { selectTab(n); }, engine::Size(t.width, 2 * t.height))) {
            area->setPosition(tabAt);
            addChild(area, 0, touchTag);
        }
    };
    addTitle(kTab1Title, tab1At, 0, kTab1TitleTag, kTab1TouchTag, 1);
    addTitle(kTab2Title, tab2At, kTitle2Shift, kTab2TitleTag, kTab2TouchTag, 2);
}

void IncomeHome::selectTab(int n) {
    // Touching the current tab again does nothing, so it neither clicks nor sends another request.
    if (n == currentTab || (n != 1 && n != 2)) return;
    AppSoundUtil::playSound(kClickSound);
    currentTab = n;
    auto setImage = [this](int tag, bool current) {
        // The cast gives null for a tab picture that was never added, and the swap is then
        // skipped.
        if (auto* tab = dynamic_cast<engine::Sprite*>(getChildByTag(tag)))
            tab->setTexture(current ? kCurrentTabImage : kOtherTabImage);
    };
    setImage(kTab1ImageTag, n == 1);
    setImage(kTab2ImageTag, n == 2);
    showTab();
}

// The two tabs refresh differently: the profit tab asks for new figures each time it is shown,
// while the friends tab asks here just once, on creation, and keeps its list and sub tab when the
// player returns.
void IncomeHome::showTab() {
    if (currentTab == 1) {
        if (auto* friends = getChildByTag(kFriendTag)) friends->setVisible(false);
        if (auto* profit = getChildByTag(kProfitTag)) {
            profit->setVisible(true);
        } else if (auto* created = IncomeProfitLayer::create()) {
            created->profitUICreate(static_cast<float>(contentTop), friendConfig.income_desc);
            addChild(created, 1, kProfitTag);
        }
        requestFriendIncome();
        return;
    }
    if (auto* profit = getChildByTag(kProfitTag)) profit->setVisible(false);
    if (auto* friends = getChildByTag(kFriendTag)) {
        friends->setVisible(true);
        return;
    }
    if (auto* created = IncomeFriendLayer::create()) {
        created->setDelegate(this);
        created->friendUICreate(static_cast<float>(contentTop), friendConfig.active_desc);
        // Added before the request, because the answer finds the layer through its tag. If
        // create() fails, no child has the tag, and the next switch to this tab tries again.
        addChild(created, 1, kFriendTag);
        requestFriendRecord();
    }
}

// Null until the profit tab's layer has been made; callers check.
IncomeProfitLayer* IncomeHome::getProfitLayer() const {
    return dynamic_cast<IncomeProfitLayer*>(getChildByTag(kProfitTag));
}

IncomeFriendLayer* IncomeHome::getFriendLayer() const {
    return dynamic_cast<IncomeFriendLayer*>(getChildByTag(kFriendTag));
}

void IncomeHome::request(const char* tag) {
    // The QR popup claims the backend's answers for itself, and closing it does not run this
    // screen's onEnter(), so the claim is renewed before each request.
    backend.claim();
    PubHttpRequestUtil::getInstance()->requestData(tag);
}

void IncomeHome::requestFriendIncome() {
    request(kTagFriendIncome);
}
void IncomeHome::requestFriendRecord() {
    request(kTagFriendRecord);
}
void IncomeHome::requestFriendRecordNotActive() {
    request(kTagFriendRecordNotActive);
}
void IncomeHome::requestFriendGoldCoinRecord() {
    request(kTagFriendGoldCoinRecord);
}

// The friend count belongs to the main tab's title, so it is updated even when there is no profit
// layer.
void IncomeHome::dataRequestCompletedForFriendIncome(FriendIncome income) {
    updateFriendCount(income.friendCount);
    if (IncomeProfitLayer* profit = getProfitLayer()) profit->updateValueUI(income);
}

void IncomeHome::updateFriendCount(int count) {
    auto* title = getChildByTag(kTab2TitleTag);
    if (!title) return;
    auto* label = dynamic_cast<engine::Label*>(getChildByTag(kFriendCountTag));
    const std::string text = "(" + std::to_string(count) + "人)";
    if (label) {
        // The text changes before the label is placed, since the position below depends on its new
        // width.
        label->setString(text);
    } else {
        label = WalletUi::label(
            text, {kCountSize, WalletUi::kBrown, true, engine::TextHAlignment::CENTER, kLineSpacing});
        if (!label) return;
        addChild(label, 0, kFriendCountTag);
    }
    // Puts the count just right of the title: half the title's width reaches its edge, and 0.6 of
    // the count's width leaves a gap of a tenth. A count 60 wide has its centre 36 past the edge
    // and starts 6 past it.
    label->setPosition(title->getPositionX() + title->getContentSize().width / 2 +
                           kCountShift * label->getContentSize().width,
                       title->getPositionY());
}

// An answer that arrives before the friends layer exists is dropped; the layer asks for its own
// list when it is made.
void IncomeHome::dataRequestCompletedForFriendList(FriendList list) {
    if (IncomeFriendLayer* friends = getFriendLayer()) friends->updateValueUI(std::move(list));
}

void IncomeHome::dataRequestCompletedForFriendGoldcoinEventList(FriendGoldcoinEventList list) {
    if (IncomeFriendLayer* friends = getFriendLayer()) friends->updateGoldcoinDetailedUI(std::move(list));
}

// The picture becomes a child of this screen and not of the popup, which removes itself right
// after this call and would take the picture with it.
void IncomeHome::incomeShareLayerShare() {
    if (auto* share = WxShareLayer::create()) {
        share->captureToShare("");
        addChild(share, kSharePictureZ);
    }
}

void IncomeHome::incomeFriendLayerTab1Click() {
    requestFriendRecord();
}
void IncomeHome::incomeFriendLayerTab2Click() {
    requestFriendGoldCoinRecord();
}
void IncomeHome::incomeFriendLayerTab3Click() {
    requestFriendRecordNotActive();
}

// Runs again when a scene pushed over this one is popped, taking back the answers given up in
// onExit().
void IncomeHome::onEnter() {
    engine::LayerColor::onEnter();
    backend.claim();
}

void IncomeHome::onExit() {
    engine::LayerColor::onExit();
    backend.release();
}
