/*
 * Builds the hub's scrolling column of quiz categories and turns a touch on a cell into a change
 * of scene. The column is laid out once in init from database records, and each cell carries its
 * category's id in its tag, which is how cellTouchDown finds the record again. The scroll offset
 * is kept in the user defaults so that a later hub can open at the same place. The flag leaving
 * lets one scene change through at a time: leaveFor sets it and onEnter clears it. Backend answers
 * reach the hub between the claim in dataInit and the release in onExit.
 */
#include "hub/QozMain.h"

#include "app/ScreenRegistry.h"
#include "core/AppCommentUtil.h"
#include "core/AppConfigParamUtil.h"
#include "core/AppSoundUtil.h"
#include "core/PubUserDefaultUtil.h"
#include "data/PubDBDataAccess.h"
#include "engine/base/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "hub/QozCaiPlayManager.h"
#include "hub/WelcomePicture.h"
#include "net/PubHttpRequestUtil.h"
#include "rewards/CheckInDoubleLayer.h"
#include "ui/common/GameFont.h"
#include "ui/common/ServiceListeners.h"

namespace {

constexpr int kClickSound = 5;
const char* const kAccountTag = "saveUserInfo";
const char* const kIdiomChain = "chengyujl";
const char* const kPictureIdiom = "caichengyu";

// Layout, in the visible size (W, H) and the logo's height L.
constexpr float kSettingX = 0.9f;        // W
constexpr float kListBottom = 0.45f;     // L
constexpr float kListTopGap = 1.4f;      // L taken off H
// Column: each cell and header takes 1.2 of its height; the topmost header 0.5 more.
constexpr float kRowStep = 1.2f;
constexpr float kTopHeaderExtra = 0.5f;
constexpr float kCellFontSize = 38;
constexpr float kCellLabelY = 0.55f;     // cell height
constexpr float kCellLineSpacing = 10;

// Gives null when the normal picture cannot be loaded, so callers must check. A missing pressed
// picture only leaves the button without that state. The button takes the normal picture's size.
engine::ControlButton* createButton(const std::string& normal, const std::string& highlighted = "") {
    engine::Scale9Sprite* background = engine::Scale9Sprite::create(normal);
    if (!background) return nullptr;
    const engine::Size size = background->getContentSize();
    engine::ControlButton* button = engine::ControlButton::create(background);
    if (!button) return nullptr;
    if (!highlighted.empty())
        if (auto* pressed = engine::Scale9Sprite::create(highlighted))
            button->setBackgroundSpriteForState(pressed, engine::ControlState::HIGHLIGHTED);
    button->setPreferredSize(size);
    return button;
}

}  // namespace

engine::Scene* QozMain::createScene() {
    engine::Scene* scene = engine::Scene::create();
    QozMain* layer = create();
    if (!scene || !layer) return scene;
    scene->addChild(layer, 0);
    return scene;
}

QozMain::QozMain() : backend(backendAnswerListener(this)) {}

QozMain::~QozMain() = default;

// The order matters: spriteCreate measures the logo that listViewCreate subtracts, and
// listContentCreate needs both the categories from dataInit and the finished list view.
bool QozMain::init() {
    if (!engine::Layer::init()) return false;
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    dataInit();
    spriteCreate();
    listViewCreate();
    listContentCreate();
    checkInCreate();
    return true;
}

void QozMain::dataInit() {
    topCategories = PubDBDataAccess::getInstance()->getSubjectCateList("");
    // Claimed before the request goes out, so that the hub is already the listener when the
    // account answer comes.
    backend.claim();
    PubHttpRequestUtil::getInstance()->requestData(kAccountTag);
    AppConfigParamUtil::getInstance()->initAppConfigInfo();
}

void QozMain::spriteCreate() {
    const float W = visibleSize.width, H = visibleSize.height;
    addWelcomeBackground(this, visibleSize, kBackgroundTag);
    // Without a logo the height stays 0: the list then fills the whole visible height and the
    // settings button sits on the top edge.
    if (engine::Sprite* logo = addWelcomeLogo(this, visibleSize, 0.5f, kLogoTag))
        logoHeight = logo->getContentSize().height;
    if (auto* setting = createButton("qoz_main_set.png", "qoz_main_set_on.png")) {
        setting->setPosition(W * kSettingX, H - 0.5f * logoHeight);
        setting->addHandler(engine::ControlEvent::TOUCH_DOWN,
                            [this](engine::Ref* sender, engine::ControlEvent e) { settingTouchDown(sender, e); });
        addChild(setting, 0, kSettingTag);
    }
}

void QozMain::listViewCreate() {
    listWidth = visibleSize.width;
    // With H = 1280 and L = 200 the list is 1280 - 280 = 1000 high and starts at 90, so it ends at
    // 1090, which leaves 190 above it for the logo and the settings button.
    listHeight = visibleSize.height - kListTopGap * logoHeight;
    listView = engine::ScrollView::create(engine::Size(listWidth, listHeight));
    listView->setDirection(engine::ScrollView::Direction::VERTICAL);
    listView->setTouchEnabled(true);
    listView->setBounceable(false);
    listView->setDelegate(this);
    listView->setPosition(0, kListBottom * logoHeight);
    // Provisional size; listContentCreate replaces it once the height of the column is known.
    listView->setContentSize(engine::Size(listWidth, listHeight));
    addChild(listView, 0, kListViewTag);
}

// Bottom-up: the last top-level category's last cell first, so the first
// header ends at the top of the column.
void QozMain::listContentCreate() {
    const float vw = listWidth;
    // y is where the latest item was placed, c the content height so far. One category with two
    // cells of height 100 and a header of height 50 gives cells at 120 and 240, the header at 300,
    // and a content height of 300 + 25 = 325.
    float y = 0, c = 0;
    PubDBDataAccess* db = PubDBDataAccess::getInstance();
    for (size_t t = topCategories.size(); t-- > 0;) {
        const SubjectCateInfo& top = topCategories[t];
        const std::vector<SubjectCateInfo> children = db->getSubjectCateList(top.category);
        for (size_t s = children.size(); s-- > 0;) {
            const SubjectCateInfo& sub = children[s];
            engine::ControlButton* cell =
                createButton(sub.ishot != 0 ? "qoz_main_cell_hot.png" : "qoz_main_cell_normal.png");
            // A cell without its picture is skipped before y and c grow, so it leaves no gap in
            // the column.
            if (!cell) continue;
            const engine::Size size = cell->getContentSize();
            y += kRowStep * size.height;
            c += kRowStep * size.height;
            cell->setPosition(vw / 2, y);
            cell->addHandler(engine::ControlEvent::TOUCH_DOWN,
                             [this](engine::Ref* sender, engine::ControlEvent e) { cellTouchDown(sender, e); });
            // The tag is the only link from the cell to its record: id 7 becomes 1007, and
            // cellTouchDown subtracts the base again.
            listView->addChild(cell, 0, sub.id + kCellTagBase);
            if (auto* name = engine::Label::createWithTTF(sub.categoryname, GAME_FONT_FILE, kCellFontSize)) {
                name->setAlignment(engine::TextHAlignment::CENTER);
                name->setTextColor(engine::Color4B(0, 0, 0, 255));
                name->enableBold();
                name->setLineSpacing(kCellLineSpacing);
                name->setPosition(size.width / 2, kCellLabelY * size.height);
                cell->addChild(name, 1, kCellLabelTag);
            }
        }
        auto* header = top.image_name.empty() ? nullptr : engine::Sprite::create(top.image_name);
        // A category without a header picture still keeps its cells, which then follow directly on
        // the group below.
        if (!header) continue;
        const float hh = header->getContentSize().height;
        y += kRowStep * hh;
        c += kRowStep * hh;
        // Only the height grows here, not y, so the extra half header becomes free room above the
        // topmost one.
        if (t == 0) c += kTopHeaderExtra * hh;
        header->setPosition(vw / 2, y);
        listView->addChild(header, 0, kHeaderTagBase + static_cast<int>(t));
    }
    listView->setContentSize(engine::Size(vw, c));
    const int stored = PubUserDefaultUtil::getMainScrollViewContentOffset();
    // A stored 0 counts as no stored place, and the column then opens at its top. The offset that
    // shows the top is listHeight - c; -c asks for more than that and leaves the limit to the
    // view.
    listView->setContentOffset(engine::Vec2(0, stored != 0 ? static_cast<float>(stored) : -c), false);
}

void QozMain::checkInCreate() {
    if (!AppConfigParamUtil::getInstance()->isOpenCash()) return;
    const std::string last = PubUserDefaultUtil::getLastSigninDate();
    // The offer is skipped only when the stored date equals today's; an empty date means no
    // check-in is on record, so the popup appears.
    if (!last.empty() && last == AppCommentUtil::getCurrentDate()) return;
    if (CheckInLayer* checkIn = CheckInLayer::create()) {
        checkIn->setDelegate(this);
        addChild(checkIn, kPopupZOrder, kCheckInTag);
    }
}

void QozMain::onEnter() {
    engine::Layer::onEnter();
    // Back from a pushed screen: the hub may open a screen again.
    leaving = false;
}

void QozMain::onExit() {
    // Replaced or covered: answers are no longer for the hub (it does not
    // register again when it is uncovered).
    backend.release();
    engine::Layer::onExit();
}

void QozMain::dataRequestCompleted(std::string tag) {
    // The account answer comes after any base data that arrived, so the switches may have changed.
    if (tag == kAccountTag) AppConfigParamUtil::getInstance()->initAppConfigInfo();
}

void QozMain::checkInLayerToDouble(int coins) {
    openCheckInReward(coins, true);
}

void QozMain::checkInLayerToNormal(int coins) {
    openCheckInReward(coins, false);
}

void QozMain::openCheckInReward(int coins, bool withDouble) {
    CheckInDoubleLayer* reward = CheckInDoubleLayer::create();
    if (!reward) return;
    // The reward's contents are built before it joins the hub, and withDouble is all that
    // separates the two check-in answers.
    reward->createReceiveUI(coins, withDouble);
    addChild(reward, kPopupZOrder, kCheckInDoubleTag);
}

bool QozMain::leaveFor(engine::Scene* scene, bool push) {
    // A missing scene returns before leaving is set; otherwise the hub would stay on screen and
    // ignore every later touch.
    if (!scene) return false;
    leaving = true;
    if (push)
        engine::Director::getInstance()->pushScene(scene);
    else
        engine::Director::getInstance()->replaceScene(scene);
    return true;
}

void QozMain::cellTouchDown(engine::Ref* sender, engine::ControlEvent) {
    AppSoundUtil::playSound(kClickSound);
    // Two fingers in one frame: the first one's screen is on its way.
    if (leaving) return;
    auto* cell = dynamic_cast<engine::Node*>(sender);
    // A sender that is not a node gets tag 0 and is turned away by the next check, like any tag
    // that holds no category id.
    const int tag = cell ? cell->getTag() : 0;
    if (tag <= kCellTagBase) return;
    SubjectCateInfo info = PubDBDataAccess::getInstance()->getSubjectCateInfo(tag - kCellTagBase);
    // Guards against an id without a usable record, before the category is compared or handed to
    // the quiz.
    if (info.id < 1 || info.category.empty()) return;

    using Screen = ScreenRegistry::Screen;
    if (info.category == kIdiomChain || info.category == kPictureIdiom) {
        // The idiom games do not keep the place: 0 makes the next hub open at the top of the
        // column.
        PubUserDefaultUtil::setMainScrollViewContentOffset(0);
        leaveFor(ScreenRegistry::createScene(info.category == kIdiomChain ? Screen::IdiomChain
                                                                          : Screen::PictureIdiom),
                 false);
        return;
    }
    // Home from the quiz comes back to this place in the column.
    PubUserDefaultUtil::setMainScrollViewContentOffset(static_cast<int>(listView->getContentOffset().y));
    // Set before the quiz scene is created, because QozCaiPlay::init reads the category from the
    // manager to load its questions and the stored level.
    QozCaiPlayManager::getInstance()->setSubjectCateInfo(info);
    leaveFor(ScreenRegistry::createScene(Screen::Quiz), false);
}

void QozMain::settingTouchDown(engine::Ref*, engine::ControlEvent) {
    AppSoundUtil::playSound(kClickSound);
    if (leaving) return;
    // Pushed, not replaced: the hub stays underneath with its column as it is, and onEnter clears
    // leaving on the way back.
    leaveFor(ScreenRegistry::createScene(ScreenRegistry::Screen::Settings), true);
}
