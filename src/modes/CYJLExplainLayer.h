#pragma once

#include "data/ContentRecords.h"
#include "engine/base/Size.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/ScrollViewDelegate.h"

namespace engine {
class Label;
class ScrollView;
}  // namespace engine

// One idiom of a passed level: its characters as tiles over a scrollable
// explanation, from the level record or else from the idiom dictionary.
class CYJLExplainLayer : public engine::LayerColor, public engine::ScrollViewDelegate {
public:
    ENGINE_CREATE_FUNC(CYJLExplainLayer)
    bool init() override;

    // Builds the tiles and the text; once, before the popup is shown.
    void contentCreate(ChengyuLevelItemInfo item);

    engine::ScrollView* getScrollView() const { return scrollView; }

    static constexpr int kBackgroundTag = 1;
    static constexpr int kMenuTag = 2;
    static constexpr int kLearnedTag = 1;

protected:
    CYJLExplainLayer() = default;

private:
    void toLearned();

    engine::Size visibleSize;
    float bgH = 0, bgW = 0, bgY = 0;
    engine::ScrollView* scrollView = nullptr;
    bool closing = false;
};
