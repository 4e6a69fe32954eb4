#pragma once

#include <deque>
#include <mutex>
#include <string>

#include "engine/base/Vec2.h"

namespace engine {
class Node;
class Label;
}  // namespace engine

// The phone's two advertising networks, played by the desktop. A show plays
// a video that the host draws over the game's frame, and touches stop there;
// what the video then reports follows the outcomes queued by the script verb
// `ad` (completed after 2 s when nothing is queued):
//   completed  will-show, then after its length finished "1"
//   closed     will-show, then after its length finished "0" (the player
//              closed it; in a window its close mark does the same at once)
//   failed     nothing to show: finished "0" without will-show
//   silent     nothing at all, as a network that never answers
// After a rewarded video that reported back the host asks for the next
// preload (requestNextRewardVideo). Interstitials and full-screen videos
// play alike without the reward text. The banner is a strip along the
// bottom while it is requested. Time is counted in frames; the game hears of
// a video between frames, from a thread of the stand-in's own when asked.
class AdStandIn {
public:
    enum class Outcome { Completed, Closed, Failed, Silent };
    struct Plan {
        Outcome outcome = Outcome::Completed;
        double seconds = 2;
    };
    // "completed", "closed", "failed" or "silent".
    static bool parseOutcome(const std::string& word, Outcome& out);

    // Registers the ten advertising and the two banner methods.
    AdStandIn();
    ~AdStandIn();
    AdStandIn(const AdStandIn&) = delete;
    AdStandIn& operator=(const AdStandIn&) = delete;

    // The outcome of the next show that has none yet.
    void queue(Plan plan);
    // Entries called from a thread of the stand-in's own, as a phone's host does.
    void setCallsFromOwnThread(bool own) { ownThread_ = own; }

    // Between two frames of dt seconds: plays the front video on and tells
    // the game what is due.
    void beforeFrame(float dt);

    // A touch going down at a design point: true when the stand-in takes it
    // (everywhere while a video plays; the banner strip). The close mark of
    // a playing video closes it.
    bool touchDown(engine::Vec2 point);

    // What the host draws over the game; null when nothing shows.
    engine::Node* overlay();

    bool isPlaying() const;
    bool isBannerShown() const;
    // Preloads the game asked for, by host method, since the start.
    size_t preloadCount(const std::string& method) const;
    static constexpr float kBannerHeight = 110;

private:
    enum class Kind { BudReward, BudRewardAudit, GdtReward, GdtInterstitial, BudScreenVideo };
    struct Video {
        Kind kind;
        Plan plan;
        bool started = false;
        long framesLeft = 0;
    };
    static bool isRewarded(Kind kind) {
        return kind != Kind::GdtInterstitial && kind != Kind::BudScreenVideo;
    }
    static std::string title(Kind kind);

    void show(Kind kind);
    void preload(const std::string& method);
    void willShow(Kind kind);
    void finished(Kind kind, bool rewarded);
    void call(void (*entry)());
    void callWithText(void (*entry)(const char*), const char* text);
    void endFront(bool rewarded);
    void build();
    void refresh();

    mutable std::mutex mutex_;
    std::deque<Plan> plans_;
    std::deque<Video> videos_;
    std::deque<std::string> preloads_;
    bool banner_ = false;
    bool ownThread_ = false;

    engine::Node* root_ = nullptr;  // retained; holds the video and the banner
    engine::Node* video_ = nullptr;
    engine::Label* videoTitle_ = nullptr;
    engine::Label* countdown_ = nullptr;
    engine::Node* closeMark_ = nullptr;
    engine::Node* bannerStrip_ = nullptr;
};
