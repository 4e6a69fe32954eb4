/*
 * Runs a table screen in which the row index decides everything: the texts, their place and what a
 * tap does. init() adds the title, the back button and the table, with this layer as the table's
 * data source and delegate. The table then asks for its row count, size and cells through the
 * overrides, and taps go from tableCellTouched() to rowTapped().
 */
#include "wallet/AppSetting.h"

#include "app/AppConstants.h"
#include "core/AppSoundUtil.h"
#include "engine/base/Director.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UrlOpener.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"
#include "wallet/ClearAccountLayer.h"
#include "wallet/UserFeedBack.h"
#include "wallet/WalletTable.h"
#include "wallet/WalletUi.h"

namespace {

constexpr int kClickSound = 5;
const char* const kTitle = "关于";
const char* const kLeftTexts[AppSetting::kRows] = {"评论我们", "反馈投诉", "用户协议", "隐私政策",
                                                   "注销帐号", "当前版本", "版权所有"};
const char* const kMore = ">";
const char* const kVersionPrefix = "V ";
// Who the game belongs to, as the about screen names it; the title unless the build says otherwise.
const char* const kRightsHolderSetting = "rights_holder";

constexpr float kTitleSize = 42, kRowTextSize = 34, kPanelTop = 0.89f, kRowTextY = 0.35f, kLeftX = 0.05f;
const engine::Color3B kRowBrown{154, 95, 0};

// The values count from 0 and index kLeftTexts, so both must keep the same order, and kRows must
// match their number. The rows that react to a tap have to stay together at the front, because
// rowTapped() tests them as one range.
enum Row { RateUs, Feedback, Agreement, Privacy, ClearAccount, Version, Rights };

float rightX(int row) {
    if (row == Rights) return 0.39f;
    if (row == Version) return 0.78f;
    return 0.9f;
}

}  // namespace

engine::Scene* AppSetting::createScene() {
    engine::Scene* scene = engine::Scene::create();
    // If the layer cannot be created, the caller still gets a scene, but an empty one.
    if (auto* layer = AppSetting::create()) scene->addChild(layer, 0);
    return scene;
}

// An index outside 0 to 6 gives an empty text instead of reading past the array.
std::string AppSetting::leftText(int row) {
    return row >= 0 && row < kRows ? kLeftTexts[row] : "";
}

// Rows other than the version and the rights holder get the \">\" mark; the index is not checked
// here.
std::string AppSetting::rightText(int row) {
    if (row == Version) return kVersionPrefix + APP_VERSION;
    if (row == Rights) return engine::Settings::getInstance()->getString(kRightsHolderSetting, APP_TITLE);
    return kMore;
}

bool AppSetting::init() {
    if (!engine::LayerColor::initWithColor(WalletUi::kScreenColour)) return false;
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    if (auto* title = WalletUi::label(kTitle, WalletUi::TextStyle{kTitleSize, WalletUi::kBrown, true})) {
        // The title is centred one and a half of its heights below the top edge: at a height of 40
        // on a screen of 1000 its centre is at 940, with 40 free above it.
        title->setPosition(0.5f * visibleSize.width,
                           visibleSize.height - 1.5f * title->getContentSize().height);
        addChild(title, 0);
    }
    // Going back pops this scene, so it has to be pushed on top of another one.
    WalletUi::addBackButton(this, [] { engine::Director::getInstance()->popScene(); });
    // rowSize is passed by address for this call to fill in; cellSizeForTable() and
    // tableCellAtIndex() read it afterwards.
    tableView =
        WalletTable::addPanelTable(this, "setting_detail_bg.png", kPanelTop, kRows, this, this, &rowSize);
    return true;
}

engine::Size AppSetting::cellSizeForTable(engine::TableView*) {
    return rowSize;
}

int AppSetting::numberOfCellsInTableView(engine::TableView*) {
    return kRows;
}

engine::TableViewCell* AppSetting::tableCellAtIndex(engine::TableView* table, int idx) {
    if (engine::TableViewCell* reused = table->dequeueCell()) {
        WalletTable::setText(reused, kLeftTag, leftText(idx));
        WalletTable::setText(reused, kRightTag, rightText(idx));
        return reused;
    }
    engine::TableViewCell* cell = WalletTable::newCell(rowSize, "setting_cell_line.png");
    WalletTable::addCellLabel(cell, rowSize, {kLeftTag, kRowTextSize, kRowBrown, kLeftX, kRowTextY, true},
                              leftText(idx));
    WalletTable::addCellLabel(
        cell, rowSize, {kRightTag, kRowTextSize, kRowBrown, rightX(idx), kRowTextY, true}, rightText(idx));
    return cell;
}

void AppSetting::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    if (cell) rowTapped(cell->getIdx());
}

void AppSetting::rowTapped(int row) {
    // Tested before the sound, so rows 5 and 6 and indexes out of range stay silent.
    if (row < RateUs || row > ClearAccount) return;  // the version and the rights holder only tell
    AppSoundUtil::playSound(kClickSound);
    switch (row) {
        case RateUs:
            engine::UrlOpener::openURL(RATE_US_URL);
            break;
        case Feedback:
            // Pushing keeps this screen beneath, ready to return to.
            engine::Director::getInstance()->pushScene(UserFeedBack::createScene());
            break;
        case Agreement:
            engine::UrlOpener::openURL(AGREEMENT_URL);
            break;
        case Privacy:
            engine::UrlOpener::openURL(PRIVACY_URL);
            break;
        case ClearAccount:
            if (auto* popup = ClearAccountLayer::create()) {
                // The popup carries out the cancellation itself; the callbacks it makes to this
                // screen are empty. As the popup is a child of this layer, z-order 4 draws it over
                // the table.
                popup->setDelegate(this);
                addChild(popup, 4, kClearAccountTag);
            }
            break;
        default:
            break;
    }
}
