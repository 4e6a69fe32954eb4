#include <gtest/gtest.h>

#include "app/AppConstants.h"
#include "app/AppShell.h"
#include "data/PubDBUtil.h"
#include "engine/base/Log.h"
#include "hub/GameWelcome.h"
#include "support/ScratchResources.h"
#include "support/Snapshot.h"
#include "ui/common/PopupTestEnv.h"

using engine::AudioEngine;
using Kind = engine::AudioEngine::EventKind;

namespace {

class GameWelcomeTest : public popuptest::PopupTest {
protected:
    static engine::UserDefault* store() { return engine::UserDefault::getInstance(); }
    static GameWelcome* welcomeIn(engine::Scene* scene) {
        if (!scene || scene->getChildrenCount() != 1) return nullptr;
        return dynamic_cast<GameWelcome*>(scene->getChildren()[0]);
    }
    std::string workingDb() const { return dir.path() + "zqfzlocal.db"; }
    static bool exists(const std::string& path) {
        return engine::FileUtils::getInstance()->isFileExist(path);
    }
};

TEST_F(GameWelcomeTest, CreationInstallsTheDatabasePreparesThePlayerAndPreloadsTheSounds) {
    ASSERT_FALSE(exists(workingDb()));
    ASSERT_FALSE(store()->getBoolForKey("isHaveInitGame"));

    engine::Scene* scene = GameWelcome::createScene();
    ASSERT_NE(welcomeIn(scene), nullptr);
    EXPECT_EQ(scene->getChildren()[0]->getLocalZOrder(), 0);

    EXPECT_TRUE(exists(workingDb()));
    EXPECT_EQ(PubDBUtil::getInstance()->getDBVersion(), DB_VERSION);

    EXPECT_TRUE(store()->getBoolForKey("isHaveInitGame"));
    EXPECT_TRUE(store()->getBoolForKey("isFristRun"));
    EXPECT_EQ(store()->getIntegerForKey("userJLLevelID"), 1);
    EXPECT_EQ(store()->getIntegerForKey("userRainNum"), 15);

    const auto record = AudioEngine::getInstance()->record();
    ASSERT_EQ(record.size(), 6u);
    const char* effects[] = {"sound/gradeup.mp3", "sound/pass.mp3", "sound/coin.mp3", "sound/onError.mp3",
                             "sound/onclick.mp3"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(effects[i]);
        EXPECT_EQ(record[i].kind, Kind::PreloadEffect);
        EXPECT_EQ(record[i].file, effects[i]);
    }
    EXPECT_EQ(record[5].kind, Kind::EffectsVolume);
    EXPECT_FLOAT_EQ(AudioEngine::getInstance()->getEffectsVolume(), 0.6f);
}

TEST_F(GameWelcomeTest, LaterCreationKeepsTheDatabaseAndResetsThePerStartState) {
    GameWelcome::createScene();
    store()->setIntegerForKey("mainScrollViewContentOffset", -420);
    store()->setIntegerForKey("userGoldCoin", 3000);
    store()->setBoolForKey("agreeSecret", true);
    store()->flush();
    // A working copy that is already current stays, rows and all.
    PubDBUtil::getInstance()->searchData(DBStatement("update db_version set versionnum='1.0.1'"));
    ASSERT_EQ(PubDBUtil::getInstance()->getDBVersion(), "1.0.1");

    GameWelcome::createScene();
    EXPECT_EQ(PubDBUtil::getInstance()->getDBVersion(), "1.0.1");
    EXPECT_FALSE(store()->getBoolForKey("isFristRun"));
    EXPECT_EQ(store()->getIntegerForKey("mainScrollViewContentOffset"), 0);
    EXPECT_EQ(store()->getIntegerForKey("userGoldCoin"), 3000);
    EXPECT_TRUE(store()->getBoolForKey("agreeSecret"));
}

TEST_F(GameWelcomeTest, StartPictureFillsTheScreenHeightWithTheLogoAtTheTop) {
    for (float height : {1664.0f, 1365.3334f}) {
        SCOPED_TRACE(height);
        testsupport::resetEngine(768, height);
        testsupport::show(GameWelcome::createScene());
        GameWelcome* welcome = welcomeIn(runningScene());
        ASSERT_NE(welcome, nullptr);
        const float W = visible().width, H = visible().height;

        auto* bg = dynamic_cast<engine::Sprite*>(welcome->getChildByTag(GameWelcome::kBackgroundTag));
        auto* logo = dynamic_cast<engine::Sprite*>(welcome->getChildByTag(GameWelcome::kLogoTag));
        ASSERT_TRUE(bg && logo);
        EXPECT_EQ(pathOf(bg), resource("qoz_welcome_bg.png"));
        EXPECT_EQ(pathOf(logo), resource("qoz_welcome_logo.png"));
        EXPECT_EQ(bg->getPosition(), engine::Vec2(W / 2, H / 2));
        EXPECT_FLOAT_EQ(bg->getScaleX(), H / bg->getContentSize().height);
        EXPECT_FLOAT_EQ(bg->getScaleY(), bg->getScaleX());
        EXPECT_GE(bg->getBoundingBox().size.width, W);
        EXPECT_EQ(logo->getPosition(), engine::Vec2(W / 2, H - logo->getContentSize().height));
        EXPECT_FLOAT_EQ(logo->getScale(), 1.0f);
        EXPECT_EQ(bg->getLocalZOrder(), 0);
        EXPECT_EQ(logo->getLocalZOrder(), 0);
        // The logo is drawn over the background.
        EXPECT_EQ(welcome->getChildren().back(), logo);
    }
    testsupport::snapshot("welcome");
}

TEST_F(GameWelcomeTest, MissingPicturesAndDatabaseAreLeftOutAndTheStartGoesOn) {
    testsupport::ScratchResources empty;
    engine::FileUtils::getInstance()->setWritablePath(dir.path());
    std::vector<std::string> errors;
    engine::setLogSink([&](engine::LogLevel level, const std::string& line) {
        if (level == engine::LogLevel::Error) errors.push_back(line);
    });
    engine::Scene* scene = GameWelcome::createScene();
    engine::setLogSink(nullptr);

    GameWelcome* welcome = welcomeIn(scene);
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(welcome->getChildrenCount(), 0u);
    EXPECT_FALSE(errors.empty());
    EXPECT_TRUE(store()->getBoolForKey("isHaveInitGame"));
    EXPECT_EQ(AudioEngine::getInstance()->record().size(), 6u);
}

// The game's own start: the shell's first scene is the welcome screen.
TEST_F(GameWelcomeTest, LaunchRunsTheWelcomeScreenFirst) {
    auto app = AppShell::createApplication();
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    testsupport::frame();
    EXPECT_NE(welcomeIn(runningScene()), nullptr);
    EXPECT_TRUE(exists(workingDb()));
}

}  // namespace
