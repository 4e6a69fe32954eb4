#pragma once

#include <string>
#include <vector>

#include "core/ListenerSlot.h"
#include "data/ContentRecords.h"
#include "engine/base/Size.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Control.h"
#include "engine/ui/ScrollViewDelegate.h"
#include "net/PubHttpRequestUtilDelegate.h"
#include "rewards/CheckInLayer.h"

namespace engine {
class Scene;
class ScrollView;
}  // namespace engine

// The home screen: the quiz categories of the content database as a column
// of cells under one header picture per top-level category; a cell opens its
// game on touch down. At creation it asks for the account, loads the remote
// switches and, in cash mode, offers the day's check-in. It is the backend's
// listener from creation until it is left.
class QozMain : public engine::Layer,
                public engine::ScrollViewDelegate,
                public PubHttpRequestUtilDelegate,
                public CheckInLayerDelegate {
public:
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(QozMain)
    ~QozMain() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;

    using PubHttpRequestUtilDelegate::dataRequestCompleted;
    void dataRequestCompleted(std::string tag) override;
    void checkInLayerToDouble(int coins) override;
    void checkInLayerToNormal(int coins) override;

    void cellTouchDown(engine::Ref* sender, engine::ControlEvent event);
    void settingTouchDown(engine::Ref* sender, engine::ControlEvent event);

    engine::ScrollView* getListView() const { return listView; }
    const std::vector<SubjectCateInfo>& getTopCategories() const { return topCategories; }

    static constexpr int kBackgroundTag = 1;
    static constexpr int kLogoTag = 2;
    static constexpr int kSettingTag = 3;
    static constexpr int kListViewTag = 4;
    static constexpr int kCheckInTag = 5;
    static constexpr int kCheckInDoubleTag = 6;
    // Cells in the list's content are tagged with their category's id plus this.
    static constexpr int kCellTagBase = 1000;
    // Headers in the list's content: this plus the top-level category's place in the list.
    static constexpr int kHeaderTagBase = 500;
    // The name label inside a cell.
    static constexpr int kCellLabelTag = 1;
    static constexpr int kPopupZOrder = 4;

protected:
    QozMain();

private:
    void dataInit();
    void spriteCreate();
    void listViewCreate();
    void listContentCreate();
    void checkInCreate();
    void openCheckInReward(int coins, bool withDouble);
    // Asks for the one scene change the hub makes; false when the screen is missing.
    bool leaveFor(engine::Scene* scene, bool push);

    engine::ScrollView* listView = nullptr;
    float logoHeight = 0;
    float listWidth = 0, listHeight = 0;
    std::vector<SubjectCateInfo> topCategories;
    engine::Size visibleSize;
    ListenerSlot<PubHttpRequestUtilDelegate> backend;
    // A scene change has been asked for: later touches of the same frame only click.
    bool leaving = false;
};
