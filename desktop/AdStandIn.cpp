/*
 * Answers the game's advertising calls on the desktop. A show request joins a queue of videos, and
 * beforeFrame takes the front one from waiting to started to ended, calling the game's native
 * entries on the way; a touch on the close mark ends it early through the same endFront. The
 * queues and the banner flag are guarded by mutex_, which is released before the game is called,
 * because the game may answer with another show or preload that locks it again. The overlay nodes
 * are built on first need and refresh() copies the shared state into them.
 */
#include "AdStandIn.h"

#include <cmath>
#include <thread>

#include "core/HostActivityBridge.h"
#include "core/JniTestHelper.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/HostBridge.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Label.h"
#include "ui/common/GameFont.h"

using engine::HostBridge;

namespace {

const char* const kClass = HostActivityBridge::kClassName;
// Converts both ways: a plan's seconds into frames when a video starts, and the frames left into
// seconds for the countdown.
constexpr float kFrameSeconds = 1.0f / 60;
constexpr float kCloseSize = 72;

// The constructor and the destructor both walk this list, so a name added here is registered and
// unregistered alike.
const char* const kPreloads[] = {"requestGDTRewardVideo", "requestBudRewardVideo",
                                 "requestBudRewardVideoAudit", "requestGDTInterstitial",
                                 "requestBudScreenVideo"};

engine::Label* label(const std::string& text, float size, const engine::Color4B& colour) {
    auto* l = engine::Label::createWithTTF(text, GAME_FONT_FILE, size, engine::Size::ZERO,
                                           engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    if (l) l->setTextColor(colour);
    return l;
}

}  // namespace

// An unknown word returns false and leaves out as it was.
bool AdStandIn::parseOutcome(const std::string& word, Outcome& out) {
    if (word == "completed")
        out = Outcome::Completed;
    else if (word == "closed")
        out = Outcome::Closed;
    else if (word == "failed")
        out = Outcome::Failed;
    else if (word == "silent")
        out = Outcome::Silent;
    else
        return false;
    return true;
}

AdStandIn::AdStandIn() {
    auto showing = [this](const char* method, Kind kind) {
        HostBridge::registerVoid(kClass, method, [this, kind] { show(kind); });
    };
    showing("showBudRewardVideo", Kind::BudReward);
    showing("showBudRewardVideoAudit", Kind::BudRewardAudit);
    showing("showGDTRewardVideo", Kind::GdtReward);
    showing("showGDTInterstitial", Kind::GdtInterstitial);
    showing("showBudScreenVideo", Kind::BudScreenVideo);
    for (const char* method : kPreloads) {
        // The handler keeps its own copy of the name, which is what preloadCount later compares
        // with.
        std::string name = method;
        HostBridge::registerVoid(kClass, name, [this, name] { preload(name); });
    }
    HostBridge::registerVoidWithString(kClass, "requestBanner", [this](const std::string&) {
        std::lock_guard<std::mutex> lock(mutex_);
        banner_ = true;
    });
    HostBridge::registerVoid(kClass, "hiddenBanner", [this] {
        std::lock_guard<std::mutex> lock(mutex_);
        banner_ = false;
    });
}

// The handlers hold this object's address, so they are taken back before it goes. The signature
// kind has to match the registration: requestBanner was registered with a string argument, the
// others without.
AdStandIn::~AdStandIn() {
    for (const char* method : {"showBudRewardVideo", "showBudRewardVideoAudit", "showGDTRewardVideo",
                               "showGDTInterstitial", "showBudScreenVideo", "hiddenBanner"})
        HostBridge::unregisterMethod(kClass, method, HostBridge::kVoid);
    for (const char* method : kPreloads) HostBridge::unregisterMethod(kClass, method, HostBridge::kVoid);
    HostBridge::unregisterMethod(kClass, "requestBanner", HostBridge::kVoidWithString);
    if (root_) root_->release();
}

void AdStandIn::queue(Plan plan) {
    std::lock_guard<std::mutex> lock(mutex_);
    plans_.push_back(plan);
}

// Runs inside the game's own call, so it just queues; the game hears back from a later
// beforeFrame. The plan is fixed here and not when the video starts: with one "failed" plan queued
// and two shows, the first fails and the second gets the default Plan.
void AdStandIn::show(Kind kind) {
    std::lock_guard<std::mutex> lock(mutex_);
    Video video{kind, Plan{}};
    if (!plans_.empty()) {
        video.plan = plans_.front();
        plans_.pop_front();
    }
    videos_.push_back(video);
}

// Records the request for counting; nothing is loaded and the game gets no answer.
void AdStandIn::preload(const std::string& method) {
    std::lock_guard<std::mutex> lock(mutex_);
    preloads_.push_back(method);
}

size_t AdStandIn::preloadCount(const std::string& method) const {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = 0;
    for (const std::string& m : preloads_) n += m == method;
    return n;
}

bool AdStandIn::isPlaying() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // A video that was asked for but has not yet met a beforeFrame does not count as playing, so
    // it does not block touches.
    return !videos_.empty() && videos_.front().started;
}

bool AdStandIn::isBannerShown() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return banner_;
}

// Joining at once keeps the calls in order even on another thread: the entry has returned before
// the next report is made. The caller must not hold mutex_, or an entry that asks for a show would
// wait for it forever.
void AdStandIn::call(void (*entry)()) {
    if (ownThread_)
        std::thread(entry).join();
    else
        entry();
}

void AdStandIn::callWithText(void (*entry)(const char*), const char* text) {
    if (ownThread_)
        std::thread([entry, text] { entry(text); }).join();
    else
        entry(text);
}

void AdStandIn::willShow(Kind kind) {
    switch (kind) {
        case Kind::BudReward:
        case Kind::BudRewardAudit:
            call(&budRewardVideoWillShow);
            break;
        case Kind::GdtReward:
            call(&gdtRewardVideoWillShow);
            break;
        case Kind::GdtInterstitial:
            call(&gdtInterstitialWillShow);
            break;
        case Kind::BudScreenVideo:
            call(&budScreenVideoWillShow);
            break;
    }
}

// The text reaches the three rewarded kinds; the interstitial and the full-screen video end the
// same way whatever rewarded says.
void AdStandIn::finished(Kind kind, bool rewarded) {
    const char* text = rewarded ? "1" : "0";
    switch (kind) {
        case Kind::BudReward:
        case Kind::BudRewardAudit:
            callWithText(&budRewardVideoFinished, text);
            break;
        case Kind::GdtReward:
            callWithText(&gdtRewardVideoFinished, text);
            break;
        case Kind::GdtInterstitial:
            call(&gdtInterstitialFinished);
            break;
        case Kind::BudScreenVideo:
            call(&budScreenVideoFinished);
            break;
    }
    // Comes after the result, so the game has dealt with this video before it is asked to preload
    // the next.
    if (isRewarded(kind)) call(&requestNextRewardVideo);
}

// Removes the front video under the lock, then reports it with the lock released. By the time the
// game is told, isPlaying() no longer counts that video.
void AdStandIn::endFront(bool rewarded) {
    Kind kind;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (videos_.empty()) return;
        kind = videos_.front().kind;
        videos_.pop_front();
    }
    finished(kind, rewarded);
}

// Takes one step of the front video per call. The decision is made under the lock and copied into
// locals; the calls into the game follow outside it.
void AdStandIn::beforeFrame(float) {
    Kind kind;
    Outcome outcome;
    bool starting = false, ending = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (videos_.empty()) return;
        Video& front = videos_.front();
        kind = front.kind;
        outcome = front.plan.outcome;
        if (!front.started) {
            starting = true;
            front.started = true;
            // The starting frame is not counted down: 2 s gives 120 frames, and the 120th call
            // after this one ends the video. The minimum of 1 lets a plan of zero seconds still
            // start and end in separate frames.
            front.framesLeft = std::max(1L, std::lround(front.plan.seconds / kFrameSeconds));
            // A silent video leaves the queue here, so it cannot hold up those behind it. The
            // front reference is dead after this; kind and outcome were copied earlier.
            if (outcome == Outcome::Silent) videos_.pop_front();
        } else if (--front.framesLeft <= 0) {
            ending = true;
        }
    }
    if (starting) {
        if (outcome == Outcome::Failed) {
            // A failed video ends in its starting frame, whatever length its plan has.
            endFront(false);
        } else if (outcome != Outcome::Silent) {
            engine::log("desktop ads: %s plays", title(kind).c_str());
            willShow(kind);
        }
    } else if (ending) {
        endFront(outcome == Outcome::Completed);
    }
    refresh();
}

// Builds first, because the close mark has to exist before its box can be tested.
bool AdStandIn::touchDown(engine::Vec2 point) {
    build();
    if (isPlaying()) {
        if (closeMark_ && closeMark_->getBoundingBox().containsPoint(point)) {
            // Closing by hand reports no reward, even when the plan said completed.
            endFront(false);
            refresh();
        }
        return true;
    }
    return isBannerShown() && point.y < kBannerHeight;
}

std::string AdStandIn::title(Kind kind) {
    switch (kind) {
        case Kind::BudReward:
            return "Bud 激励视频";
        case Kind::BudRewardAudit:
            return "Bud 激励视频（审核）";
        case Kind::GdtReward:
            return "GDT 激励视频";
        case Kind::GdtInterstitial:
            return "GDT 插屏广告";
        case Kind::BudScreenVideo:
            return "Bud 全屏视频";
    }
    return "";
}

void AdStandIn::build() {
    if (root_) return;
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    root_ = engine::Node::create();
    // The root has no parent to keep it alive, so this reference does, until the destructor
    // releases it.
    root_->retain();
    root_->setContentSize(size);

    video_ = engine::LayerColor::create(engine::Color4B(16, 18, 30, 255), size.width, size.height);
    root_->addChild(video_);
    auto* screen =
        engine::LayerColor::create(engine::Color4B(52, 64, 110, 255), size.width * 0.9f, size.width * 0.6f);
    // Centres the inner screen: 0.05 of the width remains on either side of 0.9, and 0.3 is half
    // of its 0.6 height.
    screen->setPosition(size.width * 0.05f, size.height / 2 - size.width * 0.3f);
    video_->addChild(screen);
    videoTitle_ = label("", 48, engine::Color4B(255, 255, 255, 255));
    videoTitle_->setPosition(size.width / 2, size.height / 2 + 30);
    video_->addChild(videoTitle_);
    auto* note = label("桌面广告替身", 28, engine::Color4B(190, 196, 220, 255));
    note->setPosition(size.width / 2, size.height / 2 - 40);
    video_->addChild(note);
    countdown_ = label("", 28, engine::Color4B(255, 255, 255, 255));
    countdown_->setAnchorPoint(engine::Vec2(0, 0.5f));
    countdown_->setPosition(30, size.height - 60);
    video_->addChild(countdown_);
    closeMark_ = engine::LayerColor::create(engine::Color4B(80, 80, 90, 255), kCloseSize, kCloseSize);
    closeMark_->setPosition(size.width - kCloseSize - 30, size.height - kCloseSize - 24);
    video_->addChild(closeMark_);
    auto* cross = label("×", 48, engine::Color4B(255, 255, 255, 255));
    cross->setPosition(kCloseSize / 2, kCloseSize / 2);
    closeMark_->addChild(cross);

    bannerStrip_ = engine::LayerColor::create(engine::Color4B(248, 248, 244, 255), size.width, kBannerHeight);
    root_->addChild(bannerStrip_);
    auto* bannerText = label("Bud 横幅广告（桌面替身）", 30, engine::Color4B(60, 60, 60, 255));
    bannerText->setPosition(size.width / 2, kBannerHeight / 2);
    bannerStrip_->addChild(bannerText);
    refresh();
}

// Takes mutex_ itself, so it must be called without the lock. Before build() has run there is
// nothing to update and it returns.
void AdStandIn::refresh() {
    if (!root_) return;
    std::lock_guard<std::mutex> lock(mutex_);
    const bool playing = !videos_.empty() && videos_.front().started;
    video_->setVisible(playing);
    bannerStrip_->setVisible(banner_);
    if (playing) {
        const Video& front = videos_.front();
        videoTitle_->setString(title(front.kind));
        // Rounds up, so the countdown does not show 0 while frames remain: 61 frames read as 2
        // seconds, 30 frames as 1.
        const long seconds = static_cast<long>(std::ceil(front.framesLeft * kFrameSeconds));
        countdown_->setString(isRewarded(front.kind) ? "奖励将于 " + std::to_string(seconds) + " 秒后发放"
                                                     : "广告 " + std::to_string(seconds) + " 秒");
    }
}

engine::Node* AdStandIn::overlay() {
    build();
    refresh();
    return isPlaying() || isBannerShown() ? root_ : nullptr;
}
