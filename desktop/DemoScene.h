#pragma once

#include "engine/scene/Scene.h"
#include "engine/ui/TableView.h"

namespace engine {
class EventListenerTouchOneByOne;
class Label;
class LayerColor;
class TextField;
}  // namespace engine

// A screen that shows each widget once, drawn from pictures it makes itself
// in the writable folder, so it runs without the game's resources.
class DemoScene : public engine::Scene, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    static DemoScene* create();
    bool init() override;

    engine::Size tableCellSizeForIndex(engine::TableView* table, int idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, int idx) override;
    int numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

protected:
    DemoScene() = default;

private:
    void makePictures();
    void buildTop();
    void buildButtons();
    void buildList();
    void buildInput();
    void buildGuide();
    void say(const std::string& text);

    std::string dir_;
    engine::Label* status_ = nullptr;
    engine::TextField* field_ = nullptr;
    engine::Node* fieldBackground_ = nullptr;
    engine::Node* guide_ = nullptr;
    int presses_ = 0;
};
