#include <gtest/gtest.h>

#include <cmath>

#include "app/AppConstants.h"
#include "app/AppShell.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "engine/render/GLView.h"
#include "engine/scene/Scene.h"
#include "net/PubHttpRequestUtil.h"
#include "support/EngineHarness.h"
#include "support/TempDir.h"
#include "ui/common/PubToastUtil.h"

using engine::Director;

namespace {

class AppShellTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::FileUtils::getInstance()->setWritablePath(dir.path());
        // The factory captures this, so TearDown has to clear it before the fixture is destroyed.
        AppShell::setFirstSceneFactory([this] {
            first = engine::Scene::create();
            return first;
        });
    }
    void TearDown() override {
        AppShell::setFirstSceneFactory(nullptr);
        EngineTest::TearDown();
        // Both singletons are dropped so that the writable path and settings of one test do not
        // reach the next.
        engine::FileUtils::destroyInstance();
        engine::Settings::destroyInstance();
    }

    testsupport::TempDir dir;
    engine::Scene* first = nullptr;
};

TEST_F(AppShellTest, LaunchFitsTheDesignWidthToTheScreenAndFollowsItsHeight) {
    struct Case {
        float frameWidth, frameHeight, designHeight;
    };
    // The design height is 768 * frameHeight / frameWidth: 768 * 2340 / 1080 = 1664, and 768 *
    // 1280 / 720 = 1365.33.
    const Case cases[] = {
        {1080, 2340, 1664.0f},
        {720, 1280, 1365.3334f},
        {768, 1024, 1024.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.frameWidth)) + "x" + std::to_string(int(c.frameHeight)));
        testsupport::resetEngine();
        Director* director = Director::getInstance();
        director->setFrameSize(c.frameWidth, c.frameHeight);
        // Switched on first, so the check below proves that launch turns it off.
        director->setDisplayStats(true);

        AppShell shell;
        EXPECT_TRUE(shell.applicationDidFinishLaunching());

        EXPECT_FLOAT_EQ(director->getDesignResolutionSize().width, 768.0f);
        EXPECT_FLOAT_EQ(director->getDesignResolutionSize().height, c.designHeight);
        EXPECT_EQ(director->getVisibleSize().height, c.designHeight);
        EXPECT_EQ(director->getResolutionPolicy(), engine::ResolutionPolicy::ExactFit);
        EXPECT_EQ(director->getContentScaleFactor(), 2.1866667f);
        // 1.0f / 60 is rounded to float before it is widened; the double 1.0 / 60 would not
        // compare equal.
        EXPECT_EQ(director->getAnimationInterval(), static_cast<double>(1.0f / 60));
        EXPECT_FALSE(director->isDisplayStats());
    }
}

// A host that reports a frame without area: no design size can follow it.
TEST_F(AppShellTest, LaunchRefusesAFrameWithoutArea) {
    const engine::Size frames[] = {{0, 2340}, {1080, 0}, {0, 0}, {-1080, 2340}};
    for (const auto& frame : frames) {
        SCOPED_TRACE(std::to_string(int(frame.width)) + "x" + std::to_string(int(frame.height)));
        testsupport::resetEngine();
        first = nullptr;
        std::vector<std::string> errors;
        engine::setLogSink([&](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error) errors.push_back(line);
        });
        Director* director = Director::getInstance();
        director->setFrameSize(frame.width, frame.height);

        AppShell shell;
        EXPECT_FALSE(shell.applicationDidFinishLaunching());
        engine::setLogSink(nullptr);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("frame"), std::string::npos) << errors[0];
        EXPECT_EQ(first, nullptr) << "no screen starts";
        EXPECT_TRUE(std::isfinite(director->getDesignResolutionSize().height));
    }
}

TEST_F(AppShellTest, LaunchAppendsTheResourcePathsAndRunsTheFirstScene) {
    auto* files = engine::FileUtils::getInstance();
    // Launch must add its paths behind this entry, not replace it.
    files->addSearchPath("earlier");
    AppShell shell;
    ASSERT_TRUE(shell.applicationDidFinishLaunching());
    EXPECT_EQ(files->getSearchPaths(),
              (std::vector<std::string>{"earlier/", "iphonehd/", "imagehd/", "imageshd/", "res/"}));

    ASSERT_NE(first, nullptr);
    testsupport::frame();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), first);
}

TEST_F(AppShellTest, LaunchShowsTheBackendClientsToastsOverTheRunningScene) {
    auto* net = PubHttpRequestUtil::getInstance();
    net->setToastListener(nullptr);
    AppShell shell;
    ASSERT_TRUE(shell.applicationDidFinishLaunching());
    testsupport::frame();
    PubToastUtil::clearRecent();
    const std::string refused = R"({"code":"fail","errMsg":"重复"})";
    net->jsonDataParse("saveGoldCoin", std::vector<char>(refused.begin(), refused.end()));
    const auto toasts = PubToastUtil::recentToasts();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, "金币领取失败：重复");
    EXPECT_TRUE(toasts[0].longer);
    EXPECT_TRUE(toasts[0].displayed);
    net->setToastListener(nullptr);
}

TEST_F(AppShellTest, BackgroundPausesTheFrameLoopWithoutResettingTimers) {
    AppShell shell;
    ASSERT_TRUE(shell.applicationDidFinishLaunching());
    testsupport::frame();
    int fired = 0;
    first->scheduleOnce([&](float) { ++fired; }, 1.0f, "step");

    // The engine drives the shell through its application interface.
    engine::Application* app = engine::Application::getInstance();
    ASSERT_NE(app, nullptr);
    testsupport::advance(0.5);
    app->applicationDidEnterBackground();
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    // The one-second timer stands at 0.5 here and the 5 s in the background must not count. After
    // the return, 0.4 makes 0.9 and 0.2 makes 1.1, so it fires; a timer that had been reset would
    // only reach 0.6.
    testsupport::advance(5.0);
    EXPECT_EQ(fired, 0);

    app->applicationWillEnterForeground();
    EXPECT_TRUE(Director::getInstance()->isAnimating());
    testsupport::advance(0.4);
    EXPECT_EQ(fired, 0);
    testsupport::advance(0.2);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), first);
}

TEST_F(AppShellTest, LaunchComposesTheConstantsFromTheSettings) {
    // The file must be in place before launch, which reads the host for both URLs from it.
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile("server_host=10.1.2.3\n",
                                                                    dir.path() + "zqfz.settings"));
    AppShell shell;
    ASSERT_TRUE(shell.applicationDidFinishLaunching());
    EXPECT_EQ(API_BASE_URL, "http://10.1.2.3:6001/mervabase");
    EXPECT_EQ(PICTURE_BASE_URL, "http://10.1.2.3:8090/pixquill/");
}

}  // namespace

namespace {

TEST(AppShellGLView, EveryViewAsksForRgba8Depth24Stencil8WithoutMultisampling) {
    // Cleared first so that the values found below come from this call, and again at the end for
    // later tests.
    engine::GLView::resetGLContextAttrs();
    auto app = AppShell::createApplication();
    app->initGLContextAttrs();
    const auto attrs = engine::GLView::getGLContextAttrs();
    ASSERT_TRUE(attrs.has_value());
    EXPECT_EQ(std::vector<int>({attrs->redBits, attrs->greenBits, attrs->blueBits, attrs->alphaBits,
                                attrs->depthBits, attrs->stencilBits, attrs->multisamplingCount}),
              std::vector<int>({8, 8, 8, 8, 24, 8, 0}));
    engine::GLView::resetGLContextAttrs();
}

}  // namespace
