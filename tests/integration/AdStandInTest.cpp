// The desktop host's advertising networks: what each scripted outcome tells
// the game's services, touches stopping at a playing video, and its pictures.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "AdStandIn.h"
#include "InputScript.h"
#include "core/AppConfigParamUtil.h"
#include "engine/base/Director.h"
#include "engine/base/MainThread.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "rewards/BannerAdapter.h"
#include "rewards/InterstitialUtil.h"
#include "rewards/RewardVideoUtil.h"
#include "support/EngineHarness.h"
#include "support/Pixels.h"
#include "support/Snapshot.h"
#include "support/TempDir.h"

using Outcome = AdStandIn::Outcome;

namespace {

// Plays scripted adverts through the game's own reward-video, interstitial and banner services and
// checks what the game hears, which touches it loses and what is drawn. A video or interstitial
// test queues an outcome or leaves the queue empty, asks the service to show, runs frames through
// the fixture's loop and compares the recorded calls in order. The last two tests do without the
// fixture: they check the script's ad verb, first in the parser and then by starting the desktop
// program.
struct Popup : RewardVideoUtilDelegate, InterstitialUtilDelegate {
    std::vector<std::string> calls;
    bool onMainThread = true;
    void note(std::string call) {
        calls.push_back(std::move(call));
        // Sticky: one call off the main thread keeps this false from then on, so a single check at
        // the end covers the whole run.
        onMainThread = onMainThread && engine::isMainThread();
    }
    void rewardVideoWillShow() override { note("will show"); }
    // Both flags must be true to count as paid; the other three mixes are all noted as "not paid".
    void rewardVideoFinished(bool a, bool b) override { note(a && b ? "paid" : "not paid"); }
    void interstitialWillShow() override { note("interstitial will show"); }
    void interstitialFinished() override { note("interstitial finished"); }
};

class AdStandInTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        testsupport::EngineTest::SetUp();
        auto* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(std::string(ZQFZ_RES_DIR) + "/");
        files->setWritablePath(dir.path());
        // An empty scene gives the frames something to run on and the renderer something to draw
        // under the overlay.
        testsupport::show(engine::Scene::create());
    }
    void TearDown() override {
        // The services are singletons that outlive the fixture, while popup is its member, so they
        // must not keep a pointer to it.
        RewardVideoUtil::getInstance()->setDelegate(nullptr);
        InterstitialUtil::getInstance()->setDelegate(nullptr);
        engine::UserDefault::destroyInstance();
        testsupport::EngineTest::TearDown();
        engine::FileUtils::destroyInstance();
    }
    // Frames as the desktop host runs them: the stand-in's turn, then the frame.
    void run(double seconds) {
        // Rounded to whole frames at 60 a second: 0.7 s gives 42. A plain cast could lose a frame
        // when the product lands just below a whole number.
        for (long i = 0; i < std::lround(seconds * 60); ++i) {
            ads.beforeFrame(testsupport::kFrameSeconds);
            testsupport::frame();
        }
    }
    std::string drawn(const std::string& name) {
        const engine::Size size = engine::Director::getInstance()->getVisibleSize();
        auto renderer =
            engine::Renderer::createOffscreen(static_cast<int>(size.width), static_cast<int>(size.height));
        renderer->setViewSize(size);
        renderer->render(engine::Director::getInstance()->getRunningScene(), ads.overlay());
        const std::string path = testsupport::testOutputDir() + name;
        EXPECT_TRUE(renderer->savePNG(path));
        return path;
    }

    testsupport::TempDir dir;
    AdStandIn ads;
    Popup popup;
};

}  // namespace

TEST_F(AdStandInTest, EachOutcomeReachesTheListenerAsAPhonesNetworkWould) {
    // Completed and closed cases run slightly past their length, such as 1.2 s for 1 s. The failed
    // one runs only 0.2 s of its 2, so the failure must come early and without "will show". The
    // silent one runs 3 s, past its 2, and still nothing may be heard.
    struct Case {
        AdStandIn::Plan plan;
        double runFor;
        std::vector<std::string> heard;
        size_t nextPreloads;
    } cases[] = {
        {{Outcome::Completed, 1}, 1.2, {"will show", "paid"}, 1},
        {{Outcome::Closed, 0.5}, 0.7, {"will show", "not paid"}, 1},
        {{Outcome::Failed, 2}, 0.2, {"not paid"}, 1},
        {{Outcome::Silent, 2}, 3, {}, 0},
    };
    RewardVideoUtil* util = RewardVideoUtil::getInstance();
    size_t preloads = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.plan.outcome));
        popup.calls.clear();
        ads.queue(c.plan);
        util->setDelegate(&popup);
        util->showVideoReward();
        run(c.runFor);
        EXPECT_EQ(popup.calls, c.heard);
        EXPECT_FALSE(ads.isPlaying());
        preloads += c.nextPreloads;
        EXPECT_EQ(ads.preloadCount("requestBudRewardVideo"), preloads) << "the host asks for the next video";
    }
    // A completed video of its given length: not paid a frame early.
    ads.queue({Outcome::Completed, 1});
    popup.calls.clear();
    util->showVideoReward();
    // 57 frames of a 60-frame video: begun but not yet paid. The 15 frames run next bring it to
    // 72, past its end.
    run(0.95);
    EXPECT_EQ(popup.calls, std::vector<std::string>{"will show"});
    EXPECT_TRUE(ads.isPlaying());
    run(0.25);
    EXPECT_EQ(popup.calls, (std::vector<std::string>{"will show", "paid"}));
    // Nothing queued: completed after 2 s.
    popup.calls.clear();
    util->showVideoReward();
    // 114 frames stop just short of the default 120; the 18 that follow carry it over.
    run(1.9);
    EXPECT_EQ(popup.calls, std::vector<std::string>{"will show"});
    run(0.3);
    EXPECT_EQ(popup.calls, (std::vector<std::string>{"will show", "paid"}));
}

TEST_F(AdStandInTest, APlayingVideoTakesEveryTouchAndItsCloseMarkClosesIt) {
    RewardVideoUtil* util = RewardVideoUtil::getInstance();
    util->setDelegate(&popup);
    EXPECT_FALSE(ads.touchDown({384, 800}));
    util->showVideoReward();
    // Six frames, far from the default end at 2 s, so the video is still up when it is drawn and
    // touched.
    run(0.1);
    ASSERT_TRUE(ads.isPlaying());
    const std::string path = drawn("ad_standin_video.png");
    testsupport::PixelImage picture = testsupport::PixelImage::load(path);
    ASSERT_FALSE(picture.empty());
    EXPECT_EQ(picture.at(5, picture.height() / 4), engine::Color4B(16, 18, 30, 255))
        << "the video covers the game";

    EXPECT_TRUE(ads.touchDown({384, 800}));
    EXPECT_TRUE(ads.touchDown({20, 20}));
    EXPECT_TRUE(ads.isPlaying());
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    // The close mark is at the top right, 66 in from the right edge and 60 below the top, with y
    // counted upward. It is worked out from the visible size, not fixed.
    EXPECT_TRUE(ads.touchDown({size.width - 30 - 36, size.height - 24 - 36}));
    // Only about 0.3 s have passed in all, so the "not paid" below comes from the close mark and
    // not from the video running out.
    run(0.2);
    EXPECT_FALSE(ads.isPlaying());
    EXPECT_EQ(popup.calls, (std::vector<std::string>{"will show", "not paid"}));
    EXPECT_EQ(ads.overlay(), nullptr);
}

TEST_F(AdStandInTest, TheBannerIsAStripAlongTheBottomWhileItIsRequested) {
    AppConfigInfo info;
    info.id = 1;
    info.config_params = "open_banner=1";
    AppConfigParamUtil::getInstance()->setAppConfigInfo(info);
    BannerAdapter::getInstance()->requestBanner();
    EXPECT_TRUE(ads.isBannerShown());
    EXPECT_TRUE(ads.touchDown({384, 50}));
    EXPECT_FALSE(ads.touchDown({384, 400}));
    testsupport::PixelImage picture = testsupport::PixelImage::load(drawn("ad_standin_banner.png"));
    ASSERT_FALSE(picture.empty());
    // Picture rows count from the top, unlike touch positions: height - 5 is near the bottom edge,
    // where the strip lies. Half way up, the empty scene's black must still show.
    EXPECT_EQ(picture.at(5, picture.height() - 5), engine::Color4B(248, 248, 244, 255));
    EXPECT_EQ(picture.at(5, picture.height() / 2), engine::Color4B(0, 0, 0, 255));
    BannerAdapter::getInstance()->hiddenBanner();
    EXPECT_FALSE(ads.isBannerShown());
    EXPECT_EQ(ads.overlay(), nullptr);
}

TEST_F(AdStandInTest, FromItsOwnThreadTheEventsReachTheGameOnTheMainThread) {
    ads.setCallsFromOwnThread(true);
    InterstitialUtil* interstitials = InterstitialUtil::getInstance();
    interstitials->setDelegate(&popup);
    ads.queue({Outcome::Completed, 0.5});
    interstitials->showInterstitial();
    run(0.7);
    EXPECT_EQ(popup.calls, (std::vector<std::string>{"interstitial will show", "interstitial finished"}));
    EXPECT_TRUE(popup.onMainThread);
    EXPECT_EQ(ads.preloadCount("requestBudRewardVideo"), 0u) << "only rewarded videos ask for the next one";
}

TEST(AdScriptVerb, ReadsAnOutcomeAndItsLength) {
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(parseInputScript("ad\nad closed 0.5\nad silent\n", commands, error)) << error;
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].text, "completed");
    EXPECT_TRUE(commands[0].numbers.empty());
    EXPECT_EQ(commands[1].text, "closed");
    EXPECT_EQ(commands[1].numbers, std::vector<float>{0.5f});
    // One script for each kind of refusal: an unknown outcome, a negative length, a second number,
    // and a number with a letter behind it.
    for (const char* bad : {"ad bogus\n", "ad failed -1\n", "ad completed 2 3\n", "ad closed 2s\n"}) {
        SCOPED_TRACE(bad);
        commands.clear();
        EXPECT_FALSE(parseInputScript(bad, commands, error));
        EXPECT_NE(error.find("line 1"), std::string::npos);
    }
}

TEST(AdScriptVerb, TheHostTakesItInAHeadlessSessionAndRefusesABadOne) {
    testsupport::TempDir dir;
    // Writes the script to a file, runs the desktop program on it as a child process and returns
    // its exit status. The file is closed before the start so that the child reads all of it.
    auto status = [&](const std::string& script) {
        const std::string file = dir.path() + "session.txt";
        FILE* out = std::fopen(file.c_str(), "w");
        std::fputs(script.c_str(), out);
        std::fclose(out);
        const std::string command = std::string("'") + ZQFZ_DESKTOP_PATH +
                                    "' --headless --seconds 0.2 --writable '" + dir.path() +
                                    "w/' --script '" + file + "' >/dev/null 2>&1";
        const int raw = std::system(command.c_str());
        // A child ended by a signal has no exit status; -1 then matches neither expected value.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    EXPECT_EQ(status("ad failed\nad closed 0.5\nad\nwait 0.1\n"), 0);
    EXPECT_EQ(status("ad maybe\n"), 1);
}
