#include "app/AppShell.h"

#include <cmath>

#include "app/AppConstants.h"
#include "app/ScreenRegistry.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/GLView.h"
#include "engine/scene/Scene.h"
#include "hub/GameWelcome.h"
#include "hub/QozCaiPlay.h"
#include "modes/ChengyuCaiPlay.h"
#include "modes/ChengyuJLPlay.h"
#include "ui/common/ServiceListeners.h"
#include "wallet/AppSetting.h"

namespace {

// A local static is built on first use, so a replacement can be set even while other static
// objects are still being initialised.
AppShell::SceneFactory& firstSceneFactory() {
    static AppShell::SceneFactory factory;
    return factory;
}

// The hub's doors to the games and the settings, so that the hub reaches
// them without including them.
void openScreens() {
    ScreenRegistry::setFactory(ScreenRegistry::Screen::IdiomChain, &ChengyuJLPlay::createScene);
    ScreenRegistry::setFactory(ScreenRegistry::Screen::PictureIdiom, &ChengyuCaiPlay::createScene);
    ScreenRegistry::setFactory(ScreenRegistry::Screen::Quiz, &QozCaiPlay::createScene);
    ScreenRegistry::setFactory(ScreenRegistry::Screen::Settings, &AppSetting::createScene);
}

engine::Scene* createFirstScene() {
    // An empty factory counts as not set, so passing one to setFirstSceneFactory() brings the
    // welcome scene back.
    if (firstSceneFactory()) return firstSceneFactory()();
    return GameWelcome::createScene();
}

}  // namespace

AppShell::AppShell() = default;

AppShell::~AppShell() = default;

std::unique_ptr<engine::Application> AppShell::createApplication() {
    // AppShell derives privately from the engine's application class, so this pointer conversion
    // compiles only inside a member. std::make_unique would attempt it from outside and fail.
    return std::unique_ptr<engine::Application>(new AppShell());
}

// Has an effect only before launch, which reads the factory once.
void AppShell::setFirstSceneFactory(SceneFactory factory) {
    firstSceneFactory() = std::move(factory);
}

bool AppShell::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    // The design height is a ratio of the frame's sides: a frame without area
    // would give an infinite or NaN design and a screen nothing can be laid out on.
    const engine::Size frame = director->getFrameSize();
    if (!(frame.width > 0 && frame.height > 0 && std::isfinite(frame.width) && std::isfinite(frame.height))) {
        engine::logError("launch refused: the frame is %g x %g pixels", frame.width, frame.height);
        return false;
    }

    AppConstants::load();

    director->setDisplayStats(false);
    director->setAnimationInterval(1.0f / 60);

    // Stretch the design area over the screen, then let its height follow
    // the screen's shape: one phone layout that reads the visible size.
    director->setDesignResolutionSize(DESIGN_SIZE.width, DESIGN_SIZE.height,
                                      engine::ResolutionPolicy::ExactFit);
    director->setDesignResolutionSize(DESIGN_SIZE.width, DESIGN_SIZE.width * frame.height / frame.width,
                                      engine::ResolutionPolicy::ExactFit);
    // The 0.82 is deliberate: the pictures show at 1/0.82 of their plain
    // 2048/768 size, and every screen is laid out for that size.
    director->setContentScaleFactor(static_cast<float>(HIGH_RES_SIZE.width / DESIGN_SIZE.width * 0.82));

    auto* files = engine::FileUtils::getInstance();
    for (const char* path : {"iphonehd", "imagehd", "imageshd", "res"}) files->addSearchPath(path);

    openScreens();
    showBackendToasts();

    if (engine::Scene* scene = createFirstScene()) director->runWithScene(scene);
    return true;
}

void AppShell::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
}

void AppShell::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
}

void AppShell::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    attrs.multisamplingCount = 0;
    engine::GLView::setGLContextAttrs(attrs);
}
