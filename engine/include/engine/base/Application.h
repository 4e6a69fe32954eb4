#pragma once

namespace engine {

// The game's application object; the host calls these on the main thread.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The last constructed application, or null.
    static Application* getInstance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // Called by the host before it creates its view: the application hands
    // the view's GL attributes to GLView. Without an override the platform's
    // defaults stand.
    virtual void initGLContextAttrs() {}
};

}  // namespace engine
