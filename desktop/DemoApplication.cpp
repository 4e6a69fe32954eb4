/*
 * Gives the host an application that configures the director and runs one DemoScene, stopping the
 * frame loop in the background and restarting it on return.
 */
#include <memory>

#include "DemoScene.h"
#include "GameEntry.h"
#include "engine/base/Application.h"
#include "engine/base/Director.h"

namespace {

// Starts the widget demo the way the game starts itself: design size,
// content scale, first scene.
class DemoApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        auto* director = engine::Director::getInstance();
        director->setDesignResolutionSize(768, 1664, engine::ResolutionPolicy::ExactFit);
        // About 2.187 picture pixels to a design point, so a 150-pixel tile covers about 69
        // points.
        director->setContentScaleFactor(2048.0f / 768.0f * 0.82f);
        director->setAnimationInterval(1.0 / 60);
        DemoScene* scene = DemoScene::create();
        // Without a scene the launch reports failure and the director is given nothing to run.
        if (!scene) return false;
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { engine::Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override { engine::Director::getInstance()->startAnimation(); }
};

}  // namespace

std::unique_ptr<engine::Application> createDemoApplication() {
    return std::make_unique<DemoApplication>();
}
