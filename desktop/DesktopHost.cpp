#include "DesktopHost.h"

#include "ShotCheck.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cxxabi.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "AdStandIn.h"
#include "DeviceStandIn.h"
#include "GameEntry.h"
#include "InputScript.h"
#include "ScriptTargets.h"
#include "ShareStandIn.h"
#include "WeChatLoginStandIn.h"
#include "engine/base/Application.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Random.h"
#include "engine/platform/UrlOpener.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/GLView.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Control.h"
#include "engine/scene/Scene.h"
#include "engine/touch/EventDispatcher.h"
#include "engine/ui/TextInput.h"

using engine::Director;

namespace {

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
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, attrs->multisamplingCount > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, attrs->multisamplingCount);
}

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
    if (frameLog_) std::fclose(frameLog_);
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
    auto next = std::chrono::steady_clock::now();
    while (!quit) {
        handleEvents(quit);
        if (quit) break;
        renderer_->setFrameStart(std::chrono::steady_clock::now());
        ads_->beforeFrame(static_cast<float>(director->getAnimationInterval()));
        director->mainLoop();
        if (!director->getRunningScene() && !director->isSceneSwitchPending()) break;  // the last scene ended
        const auto interval = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(director->getAnimationInterval()));
        next += interval;
        const auto now = std::chrono::steady_clock::now();
        if (next > now)
            std::this_thread::sleep_for(next - now);
        else
            next = now;
        if (inBackground_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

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
                if (mouseDown_ && !touchOnAd_)
                    touches->touchesMoved(0, windowToDesign(window_, e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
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
                engine::TextInput::setComposition(e.edit.text);
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_BACKSPACE) engine::TextInput::deleteBackward();
                if (e.key.keysym.sym == SDLK_RETURN) engine::TextInput::insertText("\n");
                if (e.key.keysym.sym == SDLK_v && (e.key.keysym.mod & KMOD_CTRL) && SDL_HasClipboardText()) {
                    char* text = SDL_GetClipboardText();
                    engine::TextInput::insertText(text ? text : "");
                    SDL_free(text);
                }
                break;
            case SDL_WINDOWEVENT:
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

bool DesktopHost::shoot(const std::string& path) {
    renderer_->setViewSize(Director::getInstance()->getDesignResolutionSize());
    // A screenshot shows every picture, however long its decoding takes.
    renderer_->setHoldsFramesWhileDecoding(false);
    renderer_->render(Director::getInstance()->getRunningScene(), ads_->overlay());
    renderer_->setHoldsFramesWhileDecoding(!options_.headless || frameLog_);
    if (!renderer_->savePNG(path)) {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
        return false;
    }
    std::printf("screenshot: %s\n", path.c_str());
    return true;
}

namespace {

std::string typeName(const engine::Node* node) {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : typeid(*node).name();
    std::free(name);
    return out;
}

// A screen or popup of the game's own; buttons are layers too, but no screens.
bool isGameLayer(const engine::Node* node) {
    return dynamic_cast<const engine::Layer*>(node) && !dynamic_cast<const engine::Control*>(node) &&
           typeName(node).rfind("engine::", 0) != 0;
}

// The topmost visible layer of the game's own at or under the node.
void topGameLayer(const engine::Node* node, const engine::Node*& top) {
    for (const engine::Node* child : node->getChildren()) {
        if (!child->isVisible()) continue;
        if (isGameLayer(child)) top = child;
        topGameLayer(child, top);
    }
}

// The screen a frame shows: the running scene's first layer and, when a
// popup of the game stands over it, the topmost one.
std::string screenName(engine::Scene* scene) {
    if (!scene || scene->getChildren().empty()) return "-";
    const engine::Node* screen = scene->getChildren().front();
    const engine::Node* top = screen;
    topGameLayer(scene, top);
    std::string name = typeName(screen);
    if (top != screen) name += "+" + typeName(top);
    return name;
}

// Resident memory now, in kB.
long residentKb() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

void DesktopHost::step() {
    if (!frameLog_) {
        ads_->beforeFrame(kStep);
        Director::getInstance()->frame(kStep);
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    renderer_->setFrameStart(start);
    ads_->beforeFrame(kStep);
    Director* director = Director::getInstance();
    director->frame(kStep);
    renderer_->setViewSize(director->getDesignResolutionSize());
    renderer_->render(director->getRunningScene(), ads_->overlay());
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(frameLog_, "frame %ld %.3f %s %ld%s\n", ++frameCount_, ms,
                 screenName(director->getRunningScene()).c_str(), residentKb(),
                 renderer_->drewLastFrame() ? "" : " held");
    // Paced as a display would be, so work left to other threads (decoding)
    // gets the time it would have between two frames.
    std::this_thread::sleep_until(start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                              std::chrono::duration<double>(kStep)));
}

void DesktopHost::runFrames(double seconds) {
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
    do {
        step();
        next += toClock(kStep);
        std::this_thread::sleep_until(next);
    } while (http->requestsInFlight() > 0 && Clock::now() < limit);
    if (const size_t left = http->requestsInFlight())
        std::fprintf(stderr, "settle: %zu request(s) still in flight after %g s\n", left, seconds);
}

int DesktopHost::runHeadless() {
    Director* director = Director::getInstance();
    if (!options_.frameLog.empty() && !(frameLog_ = std::fopen(options_.frameLog.c_str(), "w"))) {
        std::fprintf(stderr, "cannot write the frame log %s\n", options_.frameLog.c_str());
        return 1;
    }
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
    director->frame(0);  // the first scene enters
    auto* touches = director->getEventDispatcher();
    bool ok = true;
    for (const ScriptCommand& c : commands) {
        if (c.verb == "wait") {
            runFrames(c.numbers[0]);
        } else if (c.verb == "sleep") {
            // The game stands still: no frame, no timer, no answer taken.
            std::this_thread::sleep_for(std::chrono::duration<double>(c.numbers[0]));
        } else if (c.verb == "settle") {
            settle(c.numbers[0]);
        } else if (c.verb == "tap") {
            const engine::Vec2 at(c.numbers[0], c.numbers[1]);
            const bool onAd = ads_->touchDown(at);
            if (!onAd) touches->touchesBegan(0, at);
            step();
            if (!onAd) touches->touchesEnded(0, at);
            step();
        } else if (c.verb == "drag") {
            const engine::Vec2 a(c.numbers[0], c.numbers[1]), b(c.numbers[2], c.numbers[3]);
            const bool onAd = ads_->touchDown(a);
            if (!onAd) touches->touchesBegan(0, a);
            step();
            for (int i = 1; i <= 10; ++i) {
                if (!onAd) touches->touchesMoved(0, a.lerp(b, i / 10.0f));
                step();
            }
            if (!onAd) touches->touchesEnded(0, b);
            step();
        } else if (c.verb == "ad") {
            AdStandIn::Plan plan;
            AdStandIn::parseOutcome(c.text, plan.outcome);
            if (!c.numbers.empty()) plan.seconds = c.numbers[0];
            ads_->queue(plan);
        } else if (c.verb == "type") {
            engine::TextInput::insertText(c.text);
            step();
        } else if (c.verb == "key") {
            if (c.text == "backspace") engine::TextInput::deleteBackward();
            step();
        } else if (c.verb == "shot") {
            ok = shoot(c.text) && ok;
            if (!options_.layoutCheck.empty())
                ok = checkShotLayout(options_.layoutCheck, c.text, options_.frameWidth,
                                     engine::FileUtils::getInstance()->getDefaultResourceRootPath()) &&
                     ok;
        } else if (c.verb == "seeimage") {
            if (!findVisibleImage(director->getRunningScene(), c.text)) {
                std::fprintf(stderr, "line %d: no visible picture shows \"%s\"\n", c.line, c.text.c_str());
                return 1;
            }
        } else if (c.verb == "hearmusic") {
            auto* audio = engine::AudioEngine::getInstance();
            const std::vector<std::string> played = audio->playedMusic();
            // Without an audio device nothing plays; the request is what the game did.
            const bool playing = !audio->isDeviceOpen() || audio->isBackgroundMusicPlaying();
            if (played.empty() || !pathNames(played.back(), c.text) || !playing) {
                std::fprintf(stderr, "line %d: the music is not \"%s\" (last started: \"%s\")\n", c.line,
                             c.text.c_str(), played.empty() ? "" : played.back().c_str());
                return 1;
            }
        } else if (c.verb == "taptext" || c.verb == "tapimage") {
            engine::Node* scene = director->getRunningScene();
            engine::Node* target =
                c.verb == "taptext" ? findButtonWithText(scene, c.text) : findButtonWithImage(scene, c.text);
            if (!target) {
                std::fprintf(stderr, "line %d: nothing to tap shows \"%s\"\n", c.line, c.text.c_str());
                return 1;
            }
            const engine::Size size = target->getContentSize();
            const engine::Vec2 at = target->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
            const bool onAd = ads_->touchDown(at);
            if (!onAd) touches->touchesBegan(0, at);
            step();
            if (!onAd) touches->touchesEnded(0, at);
            step();
        }
    }
    runFrames(options_.seconds);
    if (!options_.screenshot.empty()) ok = shoot(options_.screenshot) && ok;
    if (frameLog_) {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::fprintf(frameLog_, "peak_rss_kb %ld\n", usage.ru_maxrss);
        std::fclose(frameLog_);
        frameLog_ = nullptr;
    }
    return ok ? 0 : 1;
}
