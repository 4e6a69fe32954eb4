// The desktop host's script verbs: how they press, stop and aim at buttons; its share stand-in.
#include <gtest/gtest.h>

#include "AdStandIn.h"
#include "InputScript.h"
#include "ScriptRunner.h"
#include "ScriptTargets.h"
#include "ShareStandIn.h"
#include "core/HostActivityBridge.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Capture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/touch/EventDispatcher.h"
#include "engine/touch/EventListenerTouchOneByOne.h"
#include "engine/touch/Touch.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Sprite.h"
#include "rewards/RewardVideoUtil.h"
#include "support/EngineHarness.h"
#include "support/TempDir.h"

namespace {

// Puts an empty scene on show with the game's real pictures and fonts, so that the button searches
// run on genuine controls and labels. Files written by a test go to its own temporary folder.
class DesktopScriptTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        testsupport::EngineTest::SetUp();
        auto* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(std::string(ZQFZ_RES_DIR) + "/");
        files->setWritablePath(dir.path());
        scene = engine::Scene::create();
        testsupport::show(scene);
    }
    // FileUtils goes last, after the engine's own teardown, and takes this test's resource root
    // and writable path with it.
    void TearDown() override {
        testsupport::EngineTest::TearDown();
        engine::FileUtils::destroyInstance();
    }
    // Builds a button whose text is a child label, which is how findButtonWithText gets to see it.
    // No position is set, so the tests tell buttons apart by z order, order of adding, visibility
    // and enabled state.
    engine::ControlButton* button(engine::Node* parent, const std::string& text, int z) {
        auto* b = engine::ControlButton::create(engine::Scale9Sprite::create("jlplay_box_white.png"));
        b->addChild(engine::Label::createWithTTF(text, "fonts/SourceHanSansCN-Normal.ttf", 30), 1);
        parent->addChild(b, z);
        return b;
    }
    testsupport::TempDir dir;
    engine::Scene* scene = nullptr;
};

// With two buttons "心" at z 1 the later one wins; once it is hidden, the earlier one is found.
// Hidden and disabled buttons yield null even at z 2, and the text must match as a whole, so "心心"
// finds nothing.
TEST_F(DesktopScriptTest, TapTextAimsAtTheTopmostEnabledVisibleButtonShowingTheText) {
    auto* board = engine::Layer::create();
    scene->addChild(board);
    engine::ControlButton* low = button(board, "心", 1);
    engine::ControlButton* high = button(board, "心", 1);  // added later: reached first
    engine::ControlButton* hidden = button(board, "意", 2);
    hidden->setVisible(false);
    engine::ControlButton* off = button(board, "当", 2);
    off->setEnabled(false);
    testsupport::frame();
    EXPECT_EQ(findButtonWithText(scene, "心"), high);
    high->setVisible(false);
    EXPECT_EQ(findButtonWithText(scene, "心"), low);
    EXPECT_EQ(findButtonWithText(scene, "意"), nullptr);
    EXPECT_EQ(findButtonWithText(scene, "当"), nullptr);
    EXPECT_EQ(findButtonWithText(scene, "心心"), nullptr);

    // Menu items by their normal picture; a popup on top is reached before the board.
    auto* item = engine::MenuItemImage::create("jlsuccess_next_btn.png", "jlsuccess_next_on_btn.png");
    auto* menu = engine::Menu::create(item);
    board->addChild(menu, 3);
    testsupport::frame();
    EXPECT_EQ(findButtonWithImage(scene, "jlsuccess_next_btn.png"), item);
    // The tail of a real file name is not enough; picture names are compared whole.
    EXPECT_EQ(findButtonWithImage(scene, "next_btn.png"), nullptr);
    // Four buttons share this picture, but high and hidden are invisible and off is disabled,
    // which leaves low.
    EXPECT_EQ(findButtonWithImage(scene, "jlplay_box_white.png"), low);
}

TEST_F(DesktopScriptTest, SeeImageFindsOnlyAPictureThatIsOnTheScreen) {
    auto* panel = engine::Layer::create();
    scene->addChild(panel);
    auto* picture = engine::Sprite::create("caiLevelImages/cai_01.png");
    ASSERT_NE(picture, nullptr);
    panel->addChild(picture);
    testsupport::frame();
    EXPECT_EQ(findVisibleImage(scene, "caiLevelImages/cai_01.png"), picture);
    EXPECT_EQ(findVisibleImage(scene, "cai_01.png"), picture);
    EXPECT_EQ(findVisibleImage(scene, "i_01.png"), nullptr);
    EXPECT_EQ(findVisibleImage(scene, "caiLevelImages/cai_02.png"), nullptr);
    panel->setVisible(false);  // a hidden parent hides it too
    EXPECT_EQ(findVisibleImage(scene, "cai_01.png"), nullptr);
    EXPECT_TRUE(pathNames("/w/qoz/gequ/gequ_01.mp3", "qoz/gequ/gequ_01.mp3"));
    EXPECT_FALSE(pathNames("/w/qoz/gequ/xgequ_01.mp3", "gequ_01.mp3"));
}

TEST_F(DesktopScriptTest, TheNewVerbsAreReadWithTheirArguments) {
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(
        parseInputScript("taptext 成语接龙\ntapimage public_learned_btn.png\nsettle 2.5\nsleep 1\n", commands, error))
        << error;
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[0].text, "成语接龙");
    EXPECT_EQ(commands[1].text, "public_learned_btn.png");
    EXPECT_EQ(commands[2].numbers, std::vector<float>{2.5f});
    EXPECT_EQ(commands[3].numbers, std::vector<float>{1.0f});
    for (const char* bad : {"taptext\n", "tapimage   \n", "settle\n", "settle -1\n", "sleep\n", "sleep -2\n",
                            "seeimage\n", "hearmusic \n"}) {
        commands.clear();
        EXPECT_FALSE(parseInputScript(bad, commands, error)) << bad;
    }
}

// The host as the script sees it: frames counted, the advertising stand-in's
// turn before each, screenshots that fail on demand.
struct CountingHost : ScriptHost {
    explicit CountingHost(AdStandIn& a) : stand(a) {}
    void step() override {
        stand.beforeFrame(testsupport::kFrameSeconds);
        testsupport::frame();
        ++frames;
    }
    void runFrames(double seconds) override {
        for (long i = 0; i < std::lround(seconds * 60); ++i) step();
    }
    void settle(double seconds) override { runFrames(seconds); }
    bool shoot(const std::string&) override { return shotsWork; }
    AdStandIn& ads() override { return stand; }
    AdStandIn& stand;
    int frames = 0;
    bool shotsWork = true;
};

TEST_F(DesktopScriptTest, PressesReachTheGameFrameByFrameUnlessAVideoPlays) {
    AdStandIn ads;
    CountingHost host(ads);
    std::vector<std::string> heard;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    const auto note = [&](const char* what, engine::Touch* t) {
        char line[64];
        std::snprintf(line, sizeof line, "%s %g,%g @%d", what, t->getLocation().x, t->getLocation().y, host.frames);
        heard.push_back(line);
    };
    listener->onTouchBegan = [&](engine::Touch* t, engine::Event*) {
        note("began", t);
        return true;
    };
    listener->onTouchMoved = [&](engine::Touch* t, engine::Event*) { note("moved", t); };
    listener->onTouchEnded = [&](engine::Touch* t, engine::Event*) { note("ended", t); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    const auto run = [&](const std::string& script) {
        std::vector<ScriptCommand> commands;
        std::string error;
        EXPECT_TRUE(parseInputScript(script, commands, error)) << error;
        heard.clear();
        host.frames = 0;
        return ScriptRunner(host).run(commands);
    };

    ASSERT_TRUE(run("tap 100 200\n"));
    EXPECT_EQ(heard, (std::vector<std::string>{"began 100,200 @0", "ended 100,200 @1"}));
    EXPECT_EQ(host.frames, 2);

    ASSERT_TRUE(run("drag 100 200 300 600\n"));
    ASSERT_EQ(heard.size(), 12u);
    EXPECT_EQ(heard.front(), "began 100,200 @0");
    EXPECT_EQ(heard[1], "moved 120,240 @1");
    EXPECT_EQ(heard[10], "moved 300,600 @10");
    EXPECT_EQ(heard.back(), "ended 300,600 @11");
    EXPECT_EQ(host.frames, 12);

    // A video over the game takes the whole press; its frames still pass.
    RewardVideoUtil::getInstance()->showVideoReward();
    host.runFrames(0.1);
    ASSERT_TRUE(ads.isPlaying());
    ASSERT_TRUE(run("tap 100 200\ndrag 100 200 300 600\n"));
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(host.frames, 14);
    host.runFrames(3);
    ASSERT_FALSE(ads.isPlaying());

    // A screenshot that fails marks the run and lets it go on; a failed check stops it.
    host.shotsWork = false;
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(parseInputScript("shot a.png\ntap 1 1\nseeimage nowhere.png\ntap 2 2\n", commands, error));
    ScriptRunner runner(host);
    heard.clear();
    host.frames = 0;
    EXPECT_FALSE(runner.run(commands));
    EXPECT_FALSE(runner.shotsWritten());
    EXPECT_EQ(heard, (std::vector<std::string>{"began 1,1 @0", "ended 1,1 @1"}));
    engine::UserDefault::destroyInstance();
}

TEST_F(DesktopScriptTest, ShareCopiesADecodablePictureAndRefusesAnythingElse) {
    ShareStandIn share;
    const std::string picture = dir.path() + "share_image.jpg";
    ASSERT_TRUE(engine::captureNodeToJPEG(engine::Sprite::create("share_app_logo.png"), picture));
    engine::HostBridge::callVoidWithStringBool(HostActivityBridge::kClassName, "shareTo", picture, true);
    auto* files = engine::FileUtils::getInstance();
    EXPECT_TRUE(files->isFileExist(dir.path() + "shared/share-1-timeline.jpg"));
    EXPECT_EQ(share.share(picture, false), dir.path() + "shared/share-2-chat.jpg");

    const std::string text = dir.path() + "not_a_picture.jpg";
    // The name ends in .jpg but the content is five plain bytes, so the refusal depends on
    // decoding and not on the extension. A refused share returns an empty path and leaves no third
    // file.
    ASSERT_TRUE(files->writeBytesToFile("hello", 5, text));
    EXPECT_EQ(share.share(text, false), "");
    EXPECT_EQ(share.share(dir.path() + "missing.jpg", true), "");
    EXPECT_EQ(share.share("", true), "");
    EXPECT_FALSE(files->isFileExist(dir.path() + "shared/share-3-chat.jpg"));
}

}  // namespace
