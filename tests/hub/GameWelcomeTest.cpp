#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/AppConstants.h"
#include "app/AppShell.h"
#include "data/PubDBUtil.h"
#include "engine/base/Log.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollView.h"
#include "hub/GameWelcome.h"
#include "hub/HubTestEnv.h"
#include "hub/QozAgreementLayer.h"
#include "hub/QozMain.h"
#include "support/ScratchResources.h"
#include "support/Snapshot.h"
#include "ui/common/NoticePopup.h"

using engine::AudioEngine;
using Kind = engine::AudioEngine::EventKind;

namespace {

class GameWelcomeTest : public hubtest::HubTest {
protected:
    static engine::UserDefault* store() { return engine::UserDefault::getInstance(); }
    // The screen of the scene (toasts may sit beside it).
    static GameWelcome* welcomeIn(engine::Scene* scene) {
        // Gives null for a missing or empty scene, and through the cast also when another screen
        // is first. The tests rely on this to see whether the welcome screen is still running.
        if (!scene || scene->getChildrenCount() == 0) return nullptr;
        return dynamic_cast<GameWelcome*>(scene->getChildren()[0]);
    }
    std::string workingDb() const { return dir.path() + "zqfzlocal.db"; }
    static bool exists(const std::string& path) {
        return engine::FileUtils::getInstance()->isFileExist(path);
    }
};

TEST_F(GameWelcomeTest, CreationInstallsTheDatabasePreparesThePlayerAndPreloadsTheSounds) {
    // Both conditions are asserted first, so that what is found afterwards must come from the
    // creation.
    ASSERT_FALSE(exists(workingDb()));
    ASSERT_FALSE(store()->getBoolForKey("isHaveInitGame"));

    // The scene is never shown in this test, so the effects checked below belong to creation
    // alone.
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
    // Asserted, because the loop and the check after it index into the record. The order matters
    // too: five preloads, then the volume.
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
    // Three values with different fates: the scroll offset belongs to one start and is reset,
    // while coins and consent must survive.
    store()->setIntegerForKey("mainScrollViewContentOffset", -420);
    store()->setIntegerForKey("userGoldCoin", 3000);
    store()->setBoolForKey("agreeSecret", true);
    store()->flush();
    // A working copy that is already current stays, rows and all.
    PubDBUtil::getInstance()->searchData(DBStatement("update db_version set versionnum='1.0.1'"));
    // Confirms that the edit reached the working copy. Installing the file again would lose it,
    // which the check after the second creation looks for.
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
        // The engine is set up anew for each height, so the screen is laid out for that size from
        // the beginning.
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
        // The scale comes from the height alone and is used for both axes, so the picture is not
        // distorted.
        EXPECT_FLOAT_EQ(bg->getScaleX(), H / bg->getContentSize().height);
        EXPECT_FLOAT_EQ(bg->getScaleY(), bg->getScaleX());
        // Since the width simply follows, the picture must be wide enough to leave no strips at
        // the sides. The shorter screen is the stricter one: 768 / 1365.33 is 0.5625, against 0.46
        // for 1664.
        EXPECT_GE(bg->getBoundingBox().size.width, W);
        // The position lies one full logo height below the top edge, so with a middle anchor half
        // a logo height stays free above it.
        EXPECT_EQ(logo->getPosition(), engine::Vec2(W / 2, H - logo->getContentSize().height));
        EXPECT_FLOAT_EQ(logo->getScale(), 1.0f);
        EXPECT_EQ(bg->getLocalZOrder(), 0);
        EXPECT_EQ(logo->getLocalZOrder(), 0);
        // The logo is drawn over the background.
        auto& children = welcome->getChildren();
        // Both have z order 0, so their order in the child list decides which is drawn later.
        EXPECT_LT(std::find(children.begin(), children.end(), bg), std::find(children.begin(), children.end(), logo));
    }
    testsupport::snapshot("welcome");
}

TEST_F(GameWelcomeTest, MissingPicturesAndDatabaseAreLeftOutAndTheStartGoesOn) {
    testsupport::ScratchResources empty;
    // Set after the scratch resources are made, so the working files still go to the fixture's
    // folder.
    engine::FileUtils::getInstance()->setWritablePath(dir.path());
    std::vector<std::string> errors;
    // Replaces the sink installed by the fixture. It refers to the local vector, so it is removed
    // as soon as the creation is over.
    engine::setLogSink([&](engine::LogLevel level, const std::string& line) {
        if (level == engine::LogLevel::Error) errors.push_back(line);
    });
    engine::Scene* scene = GameWelcome::createScene();
    engine::setLogSink(nullptr);

    GameWelcome* welcome = welcomeIn(scene);
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(welcome->getChildByTag(GameWelcome::kBackgroundTag), nullptr);
    EXPECT_EQ(welcome->getChildByTag(GameWelcome::kLogoTag), nullptr);
    // The consent popup still asks, without its pictures.
    EXPECT_NE(welcome->getChildByTag(GameWelcome::kAgreementTag), nullptr);
    EXPECT_FALSE(errors.empty());
    EXPECT_TRUE(store()->getBoolForKey("isHaveInitGame"));
    // The same number as in a complete start, so the missing files did not cut the sound setup
    // short.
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


// ---- consent and going on

QozAgreementLayer* popupOf(GameWelcome* welcome) {
    // Accepts null, so it can be wrapped directly around welcomeIn. A null result means that no
    // popup is open.
    return welcome ? dynamic_cast<QozAgreementLayer*>(welcome->getChildByTag(GameWelcome::kAgreementTag))
                   : nullptr;
}
engine::Node* okOf(engine::Node* popup) {
    return testsupport::findByTags(popup, {QozAgreementLayer::kMenuTag, QozAgreementLayer::kOkTag});
}
engine::Node* refuseOf(engine::Node* popup) {
    return testsupport::findByTags(popup, {QozAgreementLayer::kMenuTag, QozAgreementLayer::kRefuseTag});
}
// The hub is recognised by the type of the running scene's first child, in the same way as the
// welcome screen.
bool hubRunning() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene && scene->getChildrenCount() > 0 && dynamic_cast<QozMain*>(scene->getChildren()[0]);
}
// Counts clicks that were really played. The preload of the same file at creation does not count,
// which the exact numbers in the tests depend on.
size_t clicks() {
    const auto played = engine::AudioEngine::getInstance()->playedEffects();
    return std::count(played.begin(), played.end(), std::string("sound/onclick.mp3"));
}

TEST_F(GameWelcomeTest, FirstStartWaitsForConsentThenAsksForBaseDataPreloadsAtOneSecondAndOpensTheHubAtThree) {
    testsupport::show(GameWelcome::createScene());
    GameWelcome* welcome = welcomeIn(runningScene());
    QozAgreementLayer* popup = popupOf(welcome);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getLocalZOrder(), 4);
    EXPECT_EQ(popup->getDelegate(), welcome);
    testsupport::snapshot("consent_popup");

    // Longer than the whole three-second wait, so a timer that started before consent would show
    // up here.
    testsupport::advance(5);
    EXPECT_EQ(inFlight(), 0u);
    EXPECT_EQ(preloads(), 0u);
    EXPECT_EQ(welcomeIn(runningScene()), welcome);

    testsupport::tap(okOf(popup));  // the OK fires on release, one frame before this returns
    EXPECT_TRUE(store()->getBoolForKey("agreeSecret"));
    ASSERT_EQ(host.count("setHaveAgreeSecre"), 1u);
    EXPECT_EQ(host.callsTo("setHaveAgreeSecre")[0].args, std::vector<std::string>{"1"});
    EXPECT_EQ(welcome->getChildByTag(GameWelcome::kAgreementTag), nullptr);
    // Waits for one request to arrive and then lists the tags of those received. If none comes the
    // list is empty and the comparison fails.
    EXPECT_EQ(arrivedTags(1), std::vector<std::string>{"basedata"});
    EXPECT_FALSE(http->request(0).queued);

    // The steps add up from the tap: nothing at 0.95, the preload by 1.05, still the welcome
    // screen at 2.95 and the hub by 3.05. Checking just before and just after each mark pins the
    // times down.
    testsupport::advance(0.95);
    EXPECT_EQ(preloads(), 0u);
    testsupport::advance(0.1);
    EXPECT_EQ(preloads(), 1u);
    testsupport::advance(1.9);
    EXPECT_EQ(welcomeIn(runningScene()), welcome);
    testsupport::advance(0.1);
    EXPECT_TRUE(hubRunning());
    // The count adds up three ad methods of the host, so this also shows that opening the hub
    // started no further preload.
    EXPECT_EQ(preloads(), 1u);
}

TEST_F(GameWelcomeTest, RefusingShowsTheToastEachTimeStoresNothingAndTheNextStartAsksAgain) {
    testsupport::show(GameWelcome::createScene());
    QozAgreementLayer* popup = popupOf(welcomeIn(runningScene()));
    ASSERT_NE(popup, nullptr);
    for (int i = 0; i < 3; ++i) testsupport::tap(refuseOf(popup));

    EXPECT_EQ(PubToastUtil::recentTexts(), std::vector<std::string>(3, "需同意才能使用本产品"));
    EXPECT_EQ(clicks(), 3u);
    EXPECT_FALSE(store()->getBoolForKey("agreeSecret", false));
    EXPECT_EQ(host.count("setHaveAgreeSecre"), 0u);
    // The very same popup is still there, so refusing neither closes nor rebuilds it.
    EXPECT_EQ(popupOf(welcomeIn(runningScene())), popup);
    // Past the three-second mark, to show that refusing starts no timer either.
    testsupport::advance(4);
    EXPECT_EQ(inFlight(), 0u);
    EXPECT_FALSE(hubRunning());

    EXPECT_NE(popupOf(welcomeIn(GameWelcome::createScene())), nullptr);
}

TEST_F(GameWelcomeTest, LaterStartGoesOnAtOnceAndOpensTheHubThreeSecondsAfterTheScreenIsShown) {
    store()->setBoolForKey("agreeSecret", true);
    store()->flush();
    engine::Scene* scene = GameWelcome::createScene();
    // The scene has to live through four seconds of frames before it is shown, so the test holds a
    // reference until show has taken it.
    scene->retain();
    EXPECT_EQ(popupOf(welcomeIn(scene)), nullptr);
    // The request goes out during creation, before the screen is visible. Only the timed steps
    // wait for the screen to be shown.
    EXPECT_EQ(arrivedTags(1), std::vector<std::string>{"basedata"});
    EXPECT_EQ(host.count("setHaveAgreeSecre"), 0u);

    // Frames before the screen is shown do not count.
    testsupport::advance(4);
    testsupport::show(scene);
    scene->release();
    // Time is counted from show: 2.9 is still the welcome screen, and 2.9 + 0.15 = 3.05 is past
    // the mark. Had the earlier four seconds counted, the hub would be open already.
    testsupport::advance(2.9);
    EXPECT_NE(welcomeIn(runningScene()), nullptr);
    EXPECT_EQ(preloads(), 1u);
    testsupport::advance(0.15);
    EXPECT_TRUE(hubRunning());
}

struct RecordingAgreementListener : QozAgreementLayerDelegate {
    int ok = 0;
    int cancel = 0;
    void QozAgreementLayerOK() override { ++ok; }
    void QozAgreementLayerCancel() override { ++cancel; }
};

TEST_F(GameWelcomeTest, PopupSwallowsTouchesOpensBothLinksAndTellsItsListenerOnceBeforeItGoes) {
    showScreen();
    int below = 0;
    // A button under the popup, at the point that is tapped next. Its counter stays 0 if the popup
    // keeps the touch to itself.
    addScreenButton(visible().width / 2, visible().height * 0.2f, below);
    RecordingAgreementListener listener;
    QozAgreementLayer* popup = QozAgreementLayer::create();
    popup->setDelegate(&listener);
    screen->addChild(popup, 4);
    // Pressing OK takes the popup off its parent, and the test still asks it for its parent
    // afterwards.
    popup->retain();
    testsupport::frame();

    testsupport::tap(visible().width / 2, visible().height * 0.2f);
    EXPECT_EQ(below, 0);

    // Each link opens its page: find each one's lowest point (the view above
    // the text reaches down over the top of its first line) and tap there.
    auto* consent = dynamic_cast<engine::RichText*>(
        testsupport::findByTags(popup, {QozAgreementLayer::kPanelTag, QozAgreementLayer::kConsentTextTag}));
    ASSERT_NE(consent, nullptr);
    std::vector<std::pair<std::string, engine::Vec2>> links;
    const engine::Size box = consent->getContentSize();
    // Scans the text box in steps of 4 points from the bottom up and from left to right. The first
    // hit for each address is kept, which is therefore the leftmost point of its lowest row.
    for (float y = 0; y < box.height; y += 4)
        for (float x = 0; x < box.width; x += 4) {
            const engine::Vec2 world = consent->convertToWorldSpace(engine::Vec2(x, y));
            const std::string url = consent->getLinkAt(world);
            bool known = false;
            for (auto& l : links) known = known || l.first == url;
            if (!url.empty() && !known) links.push_back({url, world});
        }
    // Puts the links in reading order: the higher one first, and from left to right when their
    // heights differ by at most 1. A link at y 80 thus comes before one at y 40, whatever their x.
    std::sort(links.begin(), links.end(), [](auto& a, auto& b) {
        return a.second.y > b.second.y + 1 || (std::abs(a.second.y - b.second.y) <= 1 && a.second.x < b.second.x);
    });
    ASSERT_EQ(links.size(), 2u);
    for (auto& link : links) testsupport::tap(link.second.x, link.second.y);
    EXPECT_EQ(openedUrls, (std::vector<std::string>{AGREEMENT_URL, PRIVACY_URL}));
    // Opening a page is not an answer, so the listener has heard nothing yet.
    EXPECT_EQ(listener.ok, 0);

    // Remembered before the first tap, because the button leaves with the popup and the second tap
    // must hit the same spot.
    const engine::Vec2 ok = testsupport::worldCentre(okOf(popup));
    testsupport::tap(ok.x, ok.y);
    EXPECT_EQ(listener.ok, 1);
    EXPECT_EQ(popup->getParent(), nullptr);
    testsupport::tap(ok.x, ok.y);
    EXPECT_EQ(listener.ok, 1);
    EXPECT_EQ(listener.cancel, 0);
    // Only the OK press clicks. The link taps and the tap after closing add no sound.
    EXPECT_EQ(clicks(), 1u);
    popup->release();
}

TEST_F(GameWelcomeTest, PermissionsFitTheirViewByHeight) {
    struct Case {
        float h;
        float centreY, contentHeight, offsetY;
    };
    const float vh = 500;
    // Content is never lower than the view, and the offset is always its negative. A label of 200
    // has a margin of (500 - 200) / 2 = 150 below it when centred. Times 1.5 that is 225, and half
    // the label on top gives a centre of 325. An empty label follows the same sum: 250 * 1.5 =
    // 375. At exactly half the view, 250, the label is still centred.
    const Case cases[] = {
        {800, 400, 800, -800},    // taller: opens at its first line once the view clamps
        {500, 250, 500, -500},    // as tall as the view: centred
        {250, 250, 500, -500},    // half the view: centred
        {200, 325, 500, -500},    // under half: raised by 1.5
        {0, 375, 500, -500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h);
        const noticePopup::Fit fit = noticePopup::fitLabel(c.h, 300, vh);
        EXPECT_FLOAT_EQ(fit.centreY, c.centreY);
        EXPECT_FLOAT_EQ(fit.contentHeight, c.contentHeight);
        EXPECT_FLOAT_EQ(fit.offsetY, c.offsetY);
    }
}

TEST_F(GameWelcomeTest, LongPermissionsOpenAtTheirFirstLineAndScrollToTheirEndWithoutBounce) {
    showScreen();
    QozAgreementLayer* popup = QozAgreementLayer::create();
    screen->addChild(popup, 4);
    testsupport::frame();
    engine::ScrollView* view = popup->getScrollView();
    engine::Label* label = popup->getPermissionsLabel();
    ASSERT_TRUE(view && label);
    const float vh = view->getViewSize().height, h = label->getContentSize().height;
    ASSERT_GT(h, vh) << "the shipped text is taller than its view";
    EXPECT_FALSE(view->isBounceable());
    EXPECT_FLOAT_EQ(view->getContentOffset().y, vh - h);
    // The label's top meets the view's top.
    const float labelTop = label->convertToWorldSpace(engine::Vec2(0, h)).y;
    EXPECT_NEAR(labelTop, view->convertToWorldSpace(engine::Vec2(0, vh)).y, 0.01f);
    EXPECT_EQ(label->getString().substr(0, 3), "【");
    // The view keeps its top at bgY + 0.4·bgH and ends where the consent text's box begins,
    // so no scrolled line is drawn over that text.
    engine::Node* panel = popup->getChildByTag(noticePopup::kPanelTag);
    auto* consent = dynamic_cast<engine::RichText*>(panel->getChildByTag(noticePopup::kTextTag));
    ASSERT_NE(consent, nullptr);
    const float bgH = panel->getContentSize().height, bgY = panel->getPositionY();
    const float textTop = consent->convertToWorldSpace(engine::Vec2(0, consent->getContentSize().height)).y;
    EXPECT_NEAR(view->convertToWorldSpace(engine::Vec2(0, vh)).y, bgY + 0.4f * bgH, 0.01f);
    EXPECT_NEAR(view->convertToWorldSpace(engine::Vec2(0, 0)).y, textTop, 0.01f);
    EXPECT_NEAR(textTop, bgY - 0.12f * bgH, 0.01f);

    const engine::Vec2 mid = view->convertToWorldSpace(engine::Vec2(view->getViewSize().width / 2, vh / 2));
    auto drag = [&](float dy) {
        testsupport::touchDown(mid.x, mid.y);
        for (int i = 1; i <= 10; ++i) testsupport::touchMove(mid.x, mid.y + dy * i / 10);
        testsupport::touchUp(mid.x, mid.y + dy);
    };
    drag(vh);
    drag(vh);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, 0);  // the last line at the bottom, no further
    testsupport::snapshot("consent_permissions_end");
    drag(-2 * vh);
    drag(-2 * vh);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, vh - h);
}

}  // namespace
