#pragma once

#include "modes/CYCaiSuccessLayer.h"
#include "modes/common/CaiPlayBoard.h"

namespace engine {
class Scene;
}

// The picture idiom: a rebus picture from "caiLevelImages/" over four answer
// boxes. The screen stays the running scene from level to level and only
// swaps the picture and rebuilds the board.
class ChengyuCaiPlay : public CaiPlayBoard, public CYCaiSuccessLayerDelegate {
public:
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(ChengyuCaiPlay)
    bool init() override;

    void cycaiSuccessLayerNextLevel() override;
    void createImageUI() override;

protected:
    ChengyuCaiPlay();

    int currentLevel() const override;
    int maxLevel() const override;
    bool ruleSelects(const std::string& rule, int level) const override;
    std::string titleText() const override;
    std::vector<std::string> answerPieces() const override;
    std::vector<std::string> candidatePieces() const override;
    engine::Node* createPassScreen() override;
    void loadNextLevel() override;
    void restartAtFirstLevel() override;

private:
    ChengyucaiLevelInfo levelInfo;
};
