#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "FrameLog.h"
#include "ScriptRunner.h"

namespace engine {
class Application;
class Renderer;
}  // namespace engine
class AdStandIn;
class DeviceStandIn;
class ShareStandIn;
class WeChatLoginStandIn;

struct DesktopOptions {
    int frameWidth = 1080;  // a phone's pixels
    int frameHeight = 2340;
    float windowScale = 0.5f;  // shown at half size
    bool headless = false;
    double seconds = 3;  // headless run time after the script
    std::string screenshot;
    std::string script;
    std::string resourceDir;
    std::string writableDir;
    // Headless: every frame is drawn by the software renderer and logged as
    // "frame N MS SCREEN RSS_KB" lines, the process's peak memory as "peak_rss_kb N".
    std::string frameLog;
    // Headless: the screen check's faults at every `shot`, written to this file.
    std::string layoutCheck;
    bool demo = false;
    bool seeded = false;  // --seed given
    uint32_t seed = 0;
};

// Runs the application in a window (mouse as touches, SDL text input for
// text fields, frames from the wall clock) or headless (SDL's offscreen
// driver, a software renderer, fixed 1/60 s frames, a script of input).
class DesktopHost : private ScriptHost {
public:
    explicit DesktopHost(DesktopOptions options);
    ~DesktopHost();
    // The process exit code.
    int run();

private:
    bool start();
    int runWindowed();
    int runHeadless();
    void handleEvents(bool& quit);
    // What the script drives.
    void step() override;
    void runFrames(double seconds) override;
    void settle(double seconds) override;
    bool shoot(const std::string& path) override;
    bool checkShot(const std::string& path) override;
    AdStandIn& ads() override { return *ads_; }

    DesktopOptions options_;
    std::unique_ptr<engine::Application> app_;
    std::unique_ptr<engine::Renderer> renderer_;
    std::unique_ptr<DeviceStandIn> device_;
    std::unique_ptr<AdStandIn> ads_;
    std::unique_ptr<WeChatLoginStandIn> weChat_;
    std::unique_ptr<ShareStandIn> share_;
    struct SDL_Window* window_ = nullptr;
    bool mouseDown_ = false;
    bool touchOnAd_ = false;  // the press went to the advertising stand-in
    bool inBackground_ = false;
    std::unique_ptr<FrameLog> frameLog_;
};
