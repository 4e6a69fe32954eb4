#pragma once

#include <string>

#include "engine/base/Size.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/TableViewDataSource.h"
#include "engine/ui/TableViewDelegate.h"
#include "wallet/ClearAccountLayerDelegate.h"

namespace engine {
class Scene;
class TableView;
}  // namespace engine

// The about screen: rate us, feedback, the agreement and the privacy policy,
// account cancellation, the version and the rights holder, one row each.
class AppSetting : public engine::LayerColor,
                   public engine::TableViewDelegate,
                   public engine::TableViewDataSource,
                   public ClearAccountLayerDelegate {
public:
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(AppSetting)

    bool init() override;

    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, int idx) override;
    int numberOfCellsInTableView(engine::TableView* table) override;

    // Empty on purpose: the cancellation popup does its own work, and the screen stays as it is.
    void clearAccountLayerOK() override {}
    void clearAccountLayerCancel() override {}

    // What a tap on the row does.
    void rowTapped(int row);

    engine::TableView* getTableView() const { return tableView; }
    static std::string leftText(int row);
    static std::string rightText(int row);

    static constexpr int kRows = 7;
    static constexpr int kLeftTag = 100;
    static constexpr int kRightTag = 101;
    static constexpr int kClearAccountTag = 40;

protected:
    AppSetting() = default;

private:
    engine::Size visibleSize;
    engine::TableView* tableView = nullptr;
    engine::Size rowSize;
};
