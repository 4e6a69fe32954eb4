#include "DesktopHost.h"

#include "ShotCheck.h"

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "AdStandIn.h"
#include "DeviceStandIn.h"
#include "FrameLog.h"
#include "GameEntry.h"
#include "InputScript.h"
#include "ScriptRunner.h"
#include "ShareStandIn.h"
#include "WeChatLoginStandIn.h"
#include "engine/base/Application.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Random.h"
#include "engine/platform/UrlOpener.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/GLView.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/touch/EventDispatcher.h"
#include "engine/ui/TextInput.h"

using engine::Director;

namespace {

// Game time of one headless frame. It is a constant rather than a measurement, so a script
// advances the game by the same amounts on a slow machine as on a fast one.
constexpr float kStep = 1.0f / 60;

// The application's GL attributes for a window whose renderer may be GL-backed;
// SDL reads them when it makes the window's GL context.
void askForGLContext() {
    const auto attrs = engine::GLView::getGLContextAttrs();
    if (!attrs) return;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs->redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs->greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs->blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs->alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs->depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs->stencilBits);
    // The first value is a flag, the second the count: 4 samples give 1 and 4, no multisampling
    // gives 0 and 0.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, attrs->multisamplingCount > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, attrs->multisamplingCount);
}

// SDL measures from the window's top left with y down, the design from its bottom left with y up,
// hence the flip. In a 540x1170 window over a 1080x2340 design, a click at (135, 117) becomes x =
// 135 * 1080 / 540 = 270 and y = 2340 - 117 * 2340 / 1170 = 2106. The window size is used, not the
// drawable's pixel size, because mouse events come in window units and the two differ on a
// high-DPI display.
engine::Vec2 windowToDesign(SDL_Window* window, int x, int y) {
    int w = 1, h = 1;
    SDL_GetWindowSize(window, &w, &h);
    const engine::Size design = Director::getInstance()->getDesignResolutionSize();
    return engine::Vec2(x * design.width / w, design.height - y * design.height / h);
}

}  // namespace

DesktopHost::DesktopHost(DesktopOptions options) : options_(std::move(options)) {}

DesktopHost::~DesktopHost() {
    share_.reset();
    weChat_.reset();
    ads_.reset();
    device_.reset();
    engine::TextInput::setKeyboardHandler(nullptr);
    if (options_.headless) engine::UrlOpener::resetHandler();
    Director::getInstance()->setRenderCallback(nullptr);
    Director::getInstance()->reset();
    app_.reset();
    // The scenes are gone, so nothing sends any more: the HTTP client's
    // threads are stopped and joined here, and answers still on their way are
    // dropped, rather than landing in what exit is tearing down.
    engine::HttpClient::destroyInstance();
    // Closing the store checkpoints its log into the file: no WAL or shm file
    // is left beside it, and the log does not grow from run to run.
    engine::UserDefault::destroyInstance();
    renderer_.reset();
    frameLog_.reset();
    if (window_) SDL_DestroyWindow(window_);
    IMG_Quit();
    SDL_Quit();
}

int DesktopHost::run() {
    if (!start()) return 1;
    return options_.headless ? runHeadless() : runWindowed();
}

bool DesktopHost::start() {
    engine::markMainThread();
    if (options_.headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "SDL could not start: %s\n", SDL_GetError());
        return false;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);

    auto* files = engine::FileUtils::getInstance();
    std::string res = options_.resourceDir.empty() ? ZQFZ_RES_DIR : options_.resourceDir;
    if (!res.empty() && res.back() != '/') res += '/';
    files->setDefaultResourceRootPath(res);
    std::string writable = options_.writableDir;
    if (writable.empty()) {
        const char* home = std::getenv("HOME");
        writable = std::string(home ? home : ".") + "/.local/share/zqfz/";
    }
    files->createDirectory(writable);
    files->setWritablePath(writable);
    writable = files->getWritablePath();
    // Without a folder to write, nothing is kept: not the progress, not the
    // consent, not the device id (so the backend sees a new player each start).
    const std::string probe = writable + ".zqfz-write-probe";
    if (files->writeStringToFile("", probe)) {
        files->removeFile(probe);
    } else {
        std::fprintf(stderr,
                     "zqfz-desktop: the writable folder %s cannot be written: nothing of this session "
                     "will be kept (progress, consent, device id); the game reads its bundled content\n",
                     writable.c_str());
    }
    // The host methods of the phone that the desktop plays.
    device_ = std::make_unique<DeviceStandIn>();
    weChat_ = std::make_unique<WeChatLoginStandIn>();
    ads_ = std::make_unique<AdStandIn>();
    share_ = std::make_unique<ShareStandIn>();
    if (options_.seeded) engine::Random::seed(options_.seed);
    // No browser in a headless session: the page a script opens shows in the log.
    if (options_.headless)
        engine::UrlOpener::setHandler(
            [](const std::string& url) { engine::log("opened page: %s", url.c_str()); });

    Director* director = Director::getInstance();
    director->setFrameSize(static_cast<float>(options_.frameWidth), static_cast<float>(options_.frameHeight));

    // The application chooses the view's attributes before the view exists.
    app_ = options_.demo ? createDemoApplication() : createGameApplication();
    if (!app_) {
        std::fprintf(stderr, "the application did not start\n");
        return false;
    }
    app_->initGLContextAttrs();

    if (options_.headless) {
        renderer_ = engine::Renderer::createOffscreen(options_.frameWidth, options_.frameHeight);
    } else {
        askForGLContext();
        const int w = std::max(1, static_cast<int>(std::lround(options_.frameWidth * options_.windowScale)));
        const int h = std::max(1, static_cast<int>(std::lround(options_.frameHeight * options_.windowScale)));
        window_ = SDL_CreateWindow("智趣方舟", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            std::fprintf(stderr, "no window: %s (try --headless)\n", SDL_GetError());
            return false;
        }
        renderer_ = engine::Renderer::createForWindow(window_, false);
        if (renderer_) renderer_->setHoldsFramesWhileDecoding(true);
        SDL_StopTextInput();  // until a text field asks for the keyboard
        engine::TextInput::setKeyboardHandler([](bool open) {
            if (open)
                SDL_StartTextInput();
            else
                SDL_StopTextInput();
        });
    }
    if (!renderer_) return false;

    if (!app_->applicationDidFinishLaunching()) {
        std::fprintf(stderr, "the application did not start\n");
        return false;
    }
    if (!options_.headless) {
        engine::Renderer* renderer = renderer_.get();
        AdStandIn* ads = ads_.get();
        director->setRenderCallback([renderer, ads](engine::Scene* scene) {
            renderer->setViewSize(Director::getInstance()->getDesignResolutionSize());
            renderer->render(scene, ads->overlay());
        });
    }
    return true;
}

int DesktopHost::runWindowed() {
    Director* director = Director::getInstance();
    bool quit = false;
    // The time the next frame is due. It moves on by whole intervals instead of restarting after
    // each sleep, so small oversleeps do not add up.
    auto next = std::chrono::steady_clock::now();
    while (!quit) {
        handleEvents(quit);
        if (quit) break;
        renderer_->setFrameStart(std::chrono::steady_clock::now());
        // The overlay moves on by the nominal interval, not by measured time, and before the
        // game's own frame, so the drawing that follows shows its new state.
        ads_->beforeFrame(static_cast<float>(director->getAnimationInterval()));
        director->mainLoop();
        // Having no running scene is not enough to stop: between two scenes a switch can be
        // pending, and the loop must live through that gap.
        if (!director->getRunningScene() && !director->isSceneSwitchPending()) break;  // the last scene ended
        const auto interval = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(director->getAnimationInterval()));
        next += interval;
        const auto now = std::chrono::steady_clock::now();
        if (next > now)
            std::this_thread::sleep_for(next - now);
        else
            next = now;
        // In the background the loop keeps polling, since the event that brings the window back
        // arrives there, but the added pause holds it to at most 20 rounds a second.
        if (inBackground_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

// Empties SDL's queue once per frame. A quit request does not end the draining; the caller looks
// at the flag afterwards. The mouse plays one finger, with touch id 0, and the place of the press
// decides for the whole gesture whether the overlay or the game owns it.
void DesktopHost::handleEvents(bool& quit) {
    auto* touches = Director::getInstance()->getEventDispatcher();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    mouseDown_ = true;
                    const engine::Vec2 at = windowToDesign(window_, e.button.x, e.button.y);
                    // A video over the game takes every touch; the game never hears of it.
                    touchOnAd_ = ads_->touchDown(at);
                    if (!touchOnAd_) touches->touchesBegan(0, at);
                }
                break;
            case SDL_MOUSEMOTION:
                // Movement without the button held is hovering, which a touch screen does not
                // have, so it is dropped.
                if (mouseDown_ && !touchOnAd_)
                    touches->touchesMoved(0, windowToDesign(window_, e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                // A release whose press was not seen here is ignored, so the game gets no end for
                // a touch that never began.
                if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                    mouseDown_ = false;
                    if (!touchOnAd_)
                        touches->touchesEnded(0, windowToDesign(window_, e.button.x, e.button.y));
                    touchOnAd_ = false;
                }
                break;
            case SDL_TEXTINPUT:
                engine::TextInput::insertText(e.text.text);
                break;
            case SDL_TEXTEDITING:
                // Text an input method is still composing; the finished text arrives as
                // SDL_TEXTINPUT.
                engine::TextInput::setComposition(e.edit.text);
                break;
            case SDL_KEYDOWN:
                // Backspace, Return and paste yield no text input event from SDL, so they are
                // passed on by hand.
                if (e.key.keysym.sym == SDLK_BACKSPACE) engine::TextInput::deleteBackward();
                if (e.key.keysym.sym == SDLK_RETURN) engine::TextInput::insertText("\n");
                if (e.key.keysym.sym == SDLK_v && (e.key.keysym.mod & KMOD_CTRL) && SDL_HasClipboardText()) {
                    // SDL hands over a copy that the caller must release with SDL_free.
                    char* text = SDL_GetClipboardText();
                    engine::TextInput::insertText(text ? text : "");
                    SDL_free(text);
                }
                break;
            case SDL_WINDOWEVENT:
                // The flag keeps the two application calls in strict alternation. One return to
                // the screen can bring several of the events below, and only the first may wake
                // the game.
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !inBackground_) {
                    inBackground_ = true;
                    app_->applicationDidEnterBackground();
                } else if ((e.window.event == SDL_WINDOWEVENT_RESTORED ||
                            e.window.event == SDL_WINDOWEVENT_SHOWN ||
                            e.window.event == SDL_WINDOWEVENT_EXPOSED) &&
                           inBackground_) {
                    inBackground_ = false;
                    app_->applicationWillEnterForeground();
                }
                break;
            default:
                break;
        }
    }
}

bool DesktopHost::checkShot(const std::string& path) {
    if (options_.layoutCheck.empty()) return true;
    return checkShotLayout(options_.layoutCheck, path, options_.frameWidth,
                           engine::FileUtils::getInstance()->getDefaultResourceRootPath());
}

// Draws the running scene as it stands, without moving time on, and reports failure to the caller
// instead of ending the run.
bool DesktopHost::shoot(const std::string& path) {
    renderer_->setViewSize(Director::getInstance()->getDesignResolutionSize());
    // A screenshot shows every picture, however long its decoding takes.
    renderer_->setHoldsFramesWhileDecoding(false);
    renderer_->render(Director::getInstance()->getRunningScene(), ads_->overlay());
    // Back to the mode the run uses: frames may be held in a window or when a frame log is kept,
    // not in a plain headless run.
    renderer_->setHoldsFramesWhileDecoding(!options_.headless || frameLog_);
    if (!renderer_->savePNG(path)) {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
        return false;
    }
    std::printf("screenshot: %s\n", path.c_str());
    return true;
}

void DesktopHost::step() {
    if (!frameLog_) {
        ads_->beforeFrame(kStep);
        Director::getInstance()->frame(kStep);
        return;
    }
    const auto start = FrameLog::Clock::now();
    renderer_->setFrameStart(start);
    ads_->beforeFrame(kStep);
    Director* director = Director::getInstance();
    director->frame(kStep);
    renderer_->setViewSize(director->getDesignResolutionSize());
    renderer_->render(director->getRunningScene(), ads_->overlay());
    frameLog_->frameDrawn(start, kStep, director->getRunningScene(), renderer_->drewLastFrame());
}

void DesktopHost::runFrames(double seconds) {
    // Rounded to the nearest frame, as the float step is not exactly a sixtieth: 0.5 s gives 30
    // frames, 0.02 s gives 1, and 0.005 s gives none.
    const long frames = std::lround(seconds / kStep);
    for (long i = 0; i < frames; ++i) step();
}

// Frames at the wall clock's pace until every request has had its answer,
// as a phone sees the backend; at most `seconds`, at least one frame.
void DesktopHost::settle(double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto toClock = [](double s) {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
    };
    const auto start = Clock::now();
    const auto limit = start + toClock(seconds);
    auto* http = engine::HttpClient::getInstance();
    auto next = start;
    // The frame comes before the test, so one runs even with nothing in flight. The limit is
    // checked between frames, so a slow frame can overrun it.
    do {
        step();
        next += toClock(kStep);
        std::this_thread::sleep_until(next);
    } while (http->requestsInFlight() > 0 && Clock::now() < limit);
    // Running out of time is only reported; the script goes on and the exit code does not change.
    if (const size_t left = http->requestsInFlight())
        std::fprintf(stderr, "settle: %zu request(s) still in flight after %g s\n", left, seconds);
}

int DesktopHost::runHeadless() {
    if (!options_.frameLog.empty() && !(frameLog_ = FrameLog::open(options_.frameLog))) return 1;
    // Frames drawn for the log are drawn as a screen's would be.
    renderer_->setHoldsFramesWhileDecoding(frameLog_ != nullptr);
    std::vector<ScriptCommand> commands;
    if (!options_.script.empty()) {
        std::ifstream in(options_.script);
        if (!in) {
            std::fprintf(stderr, "cannot read the script %s\n", options_.script.c_str());
            return 1;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        if (!parseInputScript(text.str(), commands, error)) {
            std::fprintf(stderr, "%s: %s\n", options_.script.c_str(), error.c_str());
            return 1;
        }
    }
    Director::getInstance()->frame(0);  // the first scene enters
    ScriptRunner script(*this);
    if (!script.run(commands)) return 1;
    bool ok = script.shotsWritten();
    runFrames(options_.seconds);
    if (!options_.screenshot.empty()) ok = shoot(options_.screenshot) && ok;
    if (frameLog_) {
        frameLog_->finish();
        frameLog_.reset();
    }
    return ok ? 0 : 1;
}
