#pragma once

#include "hub/QozSuccessLayer.h"
#include "hub/QuizMedia.h"
#include "modes/common/CaiPlayBoard.h"
#include "net/PubHttpRequestUtilDelegate.h"

namespace engine {
class Scene;
}

// The brain quiz: one question of the category the hub handed over, with
// its downloaded picture or song (or neither) over a centred row of answer
// boxes. The screen stays the running scene from question to question and
// only rebuilds the board and the media.
class QozCaiPlay : public CaiPlayBoard, public QozSuccessLayerDelegate, public PubHttpRequestUtilDelegate {
public:
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(QozCaiPlay)
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void qozSuccessLayerNextLevel() override;
    void dataRequestCompletedForFileLoad(std::string folder, std::string file) override;

    // The question's media.
    void createImageUI() override;
    void createGeQuUI() override;
    QuizMedia& getMedia() { return media; }

protected:
    QozCaiPlay();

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
    SubjectInfo levelInfo;
    QuizMedia media;
};
