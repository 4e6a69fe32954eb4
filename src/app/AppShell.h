#pragma once

#include <functional>
#include <memory>

#include "engine/base/Application.h"
#include "engine/base/Size.h"

namespace engine {
class Scene;
}

// The one application object: sets up the view, the frame rate and the
// resource paths at launch, then hands over to the welcome scene.
class AppShell : private engine::Application {
public:
    static constexpr engine::Size DESIGN_SIZE{768, 1024};
    static constexpr engine::Size HIGH_RES_SIZE{2048, 2732};

    AppShell();
    ~AppShell() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // RGBA 8/8/8/8, depth 24, stencil 8, no multisampling, for every view.
    void initGLContextAttrs() override;

    // The game's application object as the engine's start-up takes it: the
    // one place that hands the shell over as an engine application.
    static std::unique_ptr<engine::Application> createApplication();

    // The scene launch runs first; the welcome scene unless replaced (tools
    // and tests start elsewhere).
    using SceneFactory = std::function<engine::Scene*()>;
    static void setFirstSceneFactory(SceneFactory factory);
};
