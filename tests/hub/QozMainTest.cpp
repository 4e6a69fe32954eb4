/*
 * Checks the hub screen: a scrolling column of category headers and cells built from the database,
 * the screens its buttons open, and the account request and check-in offer made when it is
 * created. A test writes a database, shows a fresh hub and taps cells, while recorded factories in
 * the screen registry stand for the real games. Much of the hub's state is fixed at creation, so
 * database rows, stored offset and sign-in date must be set before showHub(). Opening a game
 * replaces the hub, whereas the settings are pushed over it, so pointers to the hub's nodes last
 * only in the second case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/AppCommentUtil.h"
#include "core/PubUserDefaultUtil.h"
#include "data/PubDBUtil.h"
#include "engine/touch/EventDispatcher.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/ScrollView.h"
#include "hub/HubTestEnv.h"
#include "hub/QozCaiPlayManager.h"
#include "hub/QozMain.h"
#include "rewards/CheckInDoubleLayer.h"
#include "rewards/CheckInLayer.h"
#include "support/FixtureDb.h"
#include "support/Snapshot.h"

using Screen = ScreenRegistry::Screen;

namespace {

// Builds one insert statement. A null parent marks a top-level category: it becomes NULL in the
// row and sets ishavechild to 1. Texts go between single quotes as they are, so they must not
// contain one.
std::string category(int id, const char* parent, const char* key, const char* name, const char* image, int hot,
                     int status, int sortby) {
    auto text = [](const char* s) { return s ? "'" + std::string(s) + "'" : std::string("NULL"); };
    return "insert into qoz_subject_categories (id, word_template, parent_category, category, categoryname, "
           "ishavechild, showname, image_name, ishot, status, sortby) values (" +
           std::to_string(id) + ", '', " + text(parent) + ", " + text(key) + ", " + text(name) + ", " +
           (parent ? "0" : "1") + ", '', " + text(image) + ", " + std::to_string(hot) + ", " +
           std::to_string(status) + ", " + std::to_string(sortby) + ");\n";
}

// Three top-level categories: two games under the first (the chain hot), a
// header that does not load over one quiz (and a withdrawn one), and a last
// one without children.
std::string smallColumn() {
    // sortby counts from 1 again within each parent, and ids become the cells' tags, so they must
    // stay distinct.
    return category(10, nullptr, "chengyuwanfa", "成语玩法", "qoz_main_header_chengyu.png", 0, 1, 1) +
           category(1, "chengyuwanfa", "chengyujl", "成语接龙", "", 1, 1, 1) +
           category(2, "chengyuwanfa", "caichengyu", "看图猜成语", "", 0, 1, 2) +
           category(12, nullptr, "lost", "丢失", "no_such_header.png", 0, 1, 2) +
           category(6, "lost", "hidden", "隐藏", "", 0, 0, 1) +
           category(5, "lost", "kantushidongwu", "看图识动物", "", 0, 1, 2) +
           category(11, nullptr, "quweiwenda", "趣味问答", "qoz_main_header_quwei.png", 0, 1, 3);
}

// A column taller than the view: the games on top, then twenty quizzes.
std::string tallColumn() {
    std::string sql = category(10, nullptr, "chengyuwanfa", "成语玩法", "qoz_main_header_chengyu.png", 0, 1, 1) +
                      category(1, "chengyuwanfa", "chengyujl", "成语接龙", "", 1, 1, 1) +
                      category(2, "chengyuwanfa", "caichengyu", "看图猜成语", "", 0, 1, 2) +
                      category(11, nullptr, "quweiwenda", "趣味问答", "qoz_main_header_quwei.png", 0, 1, 2);
    for (int i = 0; i < 20; ++i) {
        const std::string key = "quiz" + std::to_string(i);
        // The quizzes take ids 100 to 119, and every third one, from the first, is hot. The joined
        // name is a temporary that lives until the whole statement ends, so its pointer is good
        // for the call.
        sql += category(100 + i, "quweiwenda", key.c_str(), ("问答" + std::to_string(i)).c_str(), "", i % 3 == 0,
                        1, i + 1);
    }
    return sql;
}

std::string params(const std::string& text) {
    return "insert into app_config (name, cname, config_params, type, status, sortby) values "
           "('params_config', '', '" + text + "', 3, 1, 1);\n";
}

// A screen opened from the hub; it may make itself the backend's listener
// at creation, as the quiz does.
class OpenedScreen : public engine::Layer, public PubHttpRequestUtilDelegate {
public:
    ENGINE_CREATE_FUNC(OpenedScreen)
    Screen screen = Screen::Quiz;
};

class QozMainTest : public hubtest::HubTest {
protected:
    // Builds the database at the working path, so it has to run before showHub(), which reads the
    // categories there. A failed ASSERT leaves this helper only, not the test.
    void installDb(const std::string& rows) {
        std::string error;
        const std::string sql = std::string(testsupport::contentSchemaSql()) +
                                "insert into db_version values('database','1.0.0');" + rows;
        ASSERT_TRUE(testsupport::buildFixtureDb(PubDBUtil::workingPath(), sql, &error)) << error;
    }

    // Every slot opens a recorded screen; registering ones make themselves the backend's listener.
    void openSlots(bool registering = false) {
        // Slots not given a factory count as closed, so a test that wants closed ones leaves this
        // call out or makes it later. The factories keep a pointer to the fixture and write to its
        // list, and so must not run after the test has ended. The screen value is captured by copy
        // because the loop variable changes.
        for (Screen s : {Screen::IdiomChain, Screen::PictureIdiom, Screen::Quiz, Screen::Settings})
            ScreenRegistry::setFactory(s, [this, s, registering]() -> engine::Scene* {
                opened.push_back(s);
                auto* scene = engine::Scene::create();
                auto* layer = OpenedScreen::create();
                layer->screen = s;
                // Runs while the new scene is being made, thus before the hub has left the stage.
                // The hub's own withdrawal comes later and has to leave this newer listener alone.
                if (registering) PubHttpRequestUtil::getInstance()->setDelegate(layer);
                scene->addChild(layer);
                return scene;
            });
    }

    QozMain* showHub() {
        testsupport::show(QozMain::createScene());
        return hub();
    }
    // Reads the first child of the running scene and gives null when that is another kind of
    // screen, which lets tests tell whether the hub is still showing.
    static QozMain* hub() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene && scene->getChildrenCount() ? dynamic_cast<QozMain*>(scene->getChildren()[0]) : nullptr;
    }
    static OpenedScreen* openedScreen() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene && scene->getChildrenCount() ? dynamic_cast<OpenedScreen*>(scene->getChildren()[0])
                                                  : nullptr;
    }
    // A cell's tag is its category id plus 1000; the result is null if the category has no cell.
    static engine::ControlButton* cell(QozMain* h, int id) {
        return dynamic_cast<engine::ControlButton*>(
            h->getListView()->getContainer()->getChildByTag(id + QozMain::kCellTagBase));
    }
    // Counts since the record was last cleared, so tests that loop over cases clear it for each
    // one.
    static size_t clicks() {
        const auto played = engine::AudioEngine::getInstance()->playedEffects();
        return std::count(played.begin(), played.end(), std::string("sound/onclick.mp3"));
    }
    static PubHttpRequestUtilDelegate* backendListener() { return PubHttpRequestUtil::getInstance()->getDelegate(); }
    // A finger lands on the node and stays.
    static void press(const engine::Node* node, int finger = 0) {
        // Sends just the beginning of the touch, so the caller has to end it with the same finger
        // number.
        const engine::Vec2 p = testsupport::worldCentre(node);
        engine::Director::getInstance()->getEventDispatcher()->touchesBegan(finger, p);
    }

    // Filled by the factories in the order they are called; looping tests clear it when they want
    // one case's screens alone.
    std::vector<Screen> opened;
};

TEST_F(QozMainTest, ColumnShowsEachHeaderOverItsCellsBuiltFromTheBottomUp) {
    installDb(smallColumn());
    QozMain* h = showHub();
    ASSERT_NE(h, nullptr);
    engine::ScrollView* list = h->getListView();
    engine::Node* content = list->getContainer();

    // Top-level categories in their order; headers that do not load take no place.
    ASSERT_EQ(h->getTopCategories().size(), 3u);
    EXPECT_EQ(h->getTopCategories()[0].category, "chengyuwanfa");
    EXPECT_EQ(h->getTopCategories()[2].category, "quweiwenda");
    // Header tags follow the index in the list of top-level categories. The one that fails to load
    // leaves a gap at 1, and the last header keeps index 2 instead of moving up.
    EXPECT_EQ(content->getChildByTag(QozMain::kHeaderTagBase + 1), nullptr);
    EXPECT_EQ(cell(h, 6), nullptr);  // withdrawn
    // Read from the top: header 10, cells 1 and 2, cell 5, header 11 (no cells).
    std::vector<engine::Node*> column = {content->getChildByTag(QozMain::kHeaderTagBase + 0), cell(h, 1),
                                         cell(h, 2), cell(h, 5),
                                         content->getChildByTag(QozMain::kHeaderTagBase + 2)};
    for (auto* n : column) ASSERT_NE(n, nullptr);
    EXPECT_EQ(content->getChildrenCount(), 5u);

    const float vw = list->getViewSize().width;
    const float ch = column[1]->getContentSize().height, hh = column[0]->getContentSize().height;
    float y = 0;
    // Walks from the last node to the first; testing before the decrement keeps the unsigned index
    // from wrapping below zero. Each node lies 1.2 of its own height above the one before. With
    // headers 100 high and cells 80, the positions are 120, 216, 312, 408 and 528.
    for (size_t i = column.size(); i-- > 0;) {
        SCOPED_TRACE(i);
        y += 1.2f * column[i]->getContentSize().height;
        EXPECT_FLOAT_EQ(column[i]->getPositionX(), vw / 2);
        EXPECT_NEAR(column[i]->getPositionY(), y, 0.01f);
        EXPECT_EQ(column[i]->getLocalZOrder(), 0);
    }
    // Three cells and two headers at 1.2 of their heights, plus half a header above the topmost
    // position. With the same heights that is 288 + 240 + 50 = 578, which is 50 more than the top
    // header's 528.
    const float c = 3 * 1.2f * ch + 2 * 1.2f * hh + 0.5f * hh;
    EXPECT_NEAR(content->getContentSize().height, c, 0.01f);
    EXPECT_FLOAT_EQ(content->getContentSize().width, vw);
    // Shorter than the view: the column's top meets the view's.
    EXPECT_NEAR(list->getContentOffset().y, list->getViewSize().height - c, 0.01f);

    // Hot cells wear the hot picture; every cell its name, 38 bold black at 0.55 of its height.
    struct Case {
        int id;
        const char* image;
        const char* name;
    };
    for (const Case& k : {Case{1, "qoz_main_cell_hot.png", "成语接龙"}, Case{2, "qoz_main_cell_normal.png", "看图猜成语"},
                          Case{5, "qoz_main_cell_normal.png", "看图识动物"}}) {
        SCOPED_TRACE(k.id);
        engine::ControlButton* button = cell(h, k.id);
        EXPECT_EQ(button->getTag(), 1000 + k.id);
        auto* background = button->getBackgroundSpriteForState(engine::ControlState::NORMAL);
        ASSERT_TRUE(background && background->getTexture());
        // The path is compared with the resolved resource path, since a button whose picture
        // failed would have no texture to show for it.
        EXPECT_EQ(background->getTexture()->getPath(), resource(k.image));
        auto* name = dynamic_cast<engine::Label*>(button->getChildByTag(QozMain::kCellLabelTag));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->getString(), k.name);
        EXPECT_FLOAT_EQ(name->getFontSize(), 38);
        EXPECT_TRUE(name->isBold());
        EXPECT_EQ(name->getTextColor(), engine::Color4B(0, 0, 0, 255));
        EXPECT_EQ(name->getPosition(), engine::Vec2(button->getContentSize().width / 2, 0.55f * ch));
    }
}

TEST_F(QozMainTest, ScreenElementsSitUnderAndBesideTheLogo) {
    installDb(smallColumn());
    QozMain* h = showHub();
    const float W = visible().width, H = visible().height;
    auto* logo = h->getChildByTag(QozMain::kLogoTag);
    auto* setting = dynamic_cast<engine::ControlButton*>(h->getChildByTag(QozMain::kSettingTag));
    ASSERT_TRUE(logo && setting);
    // The logo's height sets the rest of the layout. With H = 1000 and L = 100 the logo and the
    // settings button stand at y 950, and the list at y 45 with a view 860 high.
    const float L = logo->getContentSize().height;
    EXPECT_EQ(logo->getPosition(), engine::Vec2(W / 2, H - 0.5f * L));
    EXPECT_EQ(setting->getPosition(), engine::Vec2(0.9f * W, H - 0.5f * L));
    // A second sprite of the same picture supplies the expected size, so the button must keep the
    // picture's own measures.
    auto* set = engine::Sprite::create("qoz_main_set.png");
    EXPECT_EQ(setting->getPreferredSize(), set->getContentSize());
    EXPECT_EQ(h->getListView()->getPosition(), engine::Vec2(0, 0.45f * L));
    EXPECT_EQ(h->getListView()->getViewSize(), engine::Size(W, H - 1.4f * L));
    EXPECT_FALSE(h->getListView()->isBounceable());
}

TEST_F(QozMainTest, WithoutCategoriesTheColumnIsEmptyAtOffsetZero) {
    installDb("");
    QozMain* h = showHub();
    EXPECT_EQ(h->getListView()->getContainer()->getChildrenCount(), 0u);
    EXPECT_EQ(h->getListView()->getContainer()->getContentSize().height, 0);
    // A short column is raised until its top meets the view's, which for a height of 0 would mean
    // an offset of the full view height. The empty column is the exception and stays at 0.
    EXPECT_EQ(h->getListView()->getContentOffset(), engine::Vec2(0, 0));
}

TEST_F(QozMainTest, StoredOffsetPlacesTheColumnAndZeroOpensItsTop) {
    installDb(tallColumn());
    struct Case {
        int stored;
        const char* expect;  // "top", "bottom" or the stored value
    };
    // Offsets run from the top, a negative number, up to 0 at the bottom. With a view of 900 and a
    // column of 2500 the top is -1600, so -700 is kept, 5000 is cut to 0 and -100000 to -1600. A
    // stored 0 is special: it means no place was kept and opens the top, not the bottom.
    for (const Case& k : {Case{0, "top"}, Case{-123, "stored"}, Case{5000, "bottom"}, Case{-100000, "top"},
                          Case{-700, "stored"}}) {
        SCOPED_TRACE(k.stored);
        PubUserDefaultUtil::setMainScrollViewContentOffset(k.stored);
        QozMain* h = showHub();
        engine::ScrollView* list = h->getListView();
        const float top = list->getViewSize().height - list->getContainer()->getContentSize().height;
        // The column must be clearly taller than the view, or -123 would lie outside the range and
        // be moved.
        ASSERT_LT(top, -200);
        const std::string want = k.expect;
        const float y = want == "top" ? top : want == "bottom" ? 0 : static_cast<float>(k.stored);
        EXPECT_FLOAT_EQ(list->getContentOffset().y, y);
    }
    testsupport::snapshot("hub_scrolled");  // at -700
}

TEST_F(QozMainTest, QuizComesBackToThePlaceCutTowardZeroAndTheIdiomGamesToTheTop) {
    installDb(tallColumn());
    openSlots();
    QozMain* h = showHub();
    // The fraction shows which way the value is cut: toward zero gives -123, while rounding down
    // would give -124.
    h->getListView()->setContentOffset(engine::Vec2(0, -123.7f));
    // A quiz cell in view at that place.
    engine::ControlButton* quiz = nullptr;
    // A tap lands on the cell's centre on the screen, so a cell must be found that this offset has
    // scrolled into view.
    for (int id = 100; id < 120 && !quiz; ++id)
        if (h->getListView()->isWorldPointInView(testsupport::worldCentre(cell(h, id)))) quiz = cell(h, id);
    ASSERT_NE(quiz, nullptr);
    // The tap opens the quiz, whose scene replaces the hub and its cells.
    const int quizTag = quiz->getTag();
    testsupport::tap(quiz);
    EXPECT_EQ(PubUserDefaultUtil::getMainScrollViewContentOffset(), -123);
    EXPECT_EQ(QozCaiPlayManager::getInstance()->getSubjectCateInfo().id, quizTag - 1000);

    h = showHub();  // home from the quiz
    EXPECT_FLOAT_EQ(h->getListView()->getContentOffset().y, -123);

    for (int game : {1, 2}) {
        SCOPED_TRACE(game);
        h = showHub();
        engine::ScrollView* list = h->getListView();
        // The games sit at the head of the column, so the list is scrolled to its top to bring
        // them under the finger.
        list->setContentOffset(engine::Vec2(0, list->getViewSize().height - list->getContainer()->getContentSize().height));
        // A value other than 0, so that the 0 read after the tap must come from opening the game.
        // The next hub then starts at its top.
        PubUserDefaultUtil::setMainScrollViewContentOffset(-50);
        testsupport::tap(cell(h, game));
        EXPECT_EQ(PubUserDefaultUtil::getMainScrollViewContentOffset(), 0);
    }
    // The list is not cleared in between, so it also shows that each tap opened exactly one
    // screen.
    EXPECT_EQ(opened, (std::vector<Screen>{Screen::Quiz, Screen::IdiomChain, Screen::PictureIdiom}));
}

TEST_F(QozMainTest, CellOpensItsGameAsTheFingerLandsAndUnknownCellsOnlyClick) {
    // Three more cells join the last header, each failing in its own way: id 0 gives the bare tag
    // 1000, id 7 has an empty key, and id 8 loses its row once the hub is up.
    installDb(smallColumn() + category(0, "quweiwenda", "zero", "零", "", 0, 1, 1) +
              category(7, "quweiwenda", "", "无键", "", 0, 1, 2) + category(8, "quweiwenda", "gone", "已删", "", 0, 1, 3));
    struct Case {
        int id;
        bool opens;
        Screen screen;
        int storedOffset;  // after the tap; 77 when untouched
    };
    // A storedOffset of -1 stands for the list's own offset, known only once the hub is shown.
    const Case cases[] = {
        {1, true, Screen::IdiomChain, 0},   {2, true, Screen::PictureIdiom, 0},
        {5, true, Screen::Quiz, -1},        // the list's own offset
        {0, false, Screen::Quiz, 77},       // tag 1000
        {7, false, Screen::Quiz, 77},       // no category key
        {8, false, Screen::Quiz, 77},       // no longer in the database
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.id);
        opened.clear();
        openSlots();
        engine::AudioEngine::getInstance()->clearRecord();
        // The model outlives the hub, so a category left by an earlier case must be cleared before
        // checking that a failed tap sets none.
        QozCaiPlayManager::getInstance()->setSubjectCateInfo({});
        QozMain* h = showHub();
        // Set after the hub has placed its column, so 77 does not move the list. It marks whether
        // the tap wrote an offset at all.
        PubUserDefaultUtil::setMainScrollViewContentOffset(77);
        // Deleted after the cells are built: the button is still there, but the category can no
        // longer be found when it is tapped.
        testsupport::execOnDb(PubDBUtil::workingPath(), "delete from qoz_subject_categories where id = 8");
        engine::ControlButton* button = cell(h, k.id);
        ASSERT_NE(button, nullptr);
        // Cut to an integer in the same way as the offset the hub stores.
        const int listOffset = static_cast<int>(h->getListView()->getContentOffset().y);
        // An opened game replaces the hub and its cells: the finger lifts where it went down.
        const engine::Vec2 finger = testsupport::worldCentre(button);

        // The finger stays down until the checks are done, which proves that click and opening
        // happen on landing and not on lifting.
        press(button);
        testsupport::frame();
        EXPECT_EQ(clicks(), 1u);
        if (!k.opens) {
            EXPECT_TRUE(opened.empty());
            EXPECT_EQ(hub(), h);
            EXPECT_EQ(PubUserDefaultUtil::getMainScrollViewContentOffset(), 77);
        } else {
            EXPECT_EQ(opened, std::vector<Screen>{k.screen});
            ASSERT_NE(openedScreen(), nullptr);
            EXPECT_EQ(PubUserDefaultUtil::getMainScrollViewContentOffset(), k.storedOffset == -1 ? listOffset : 0);
        }
        // Only an opened quiz hands its category to the model; the idiom games and the cells that
        // merely click leave it empty.
        EXPECT_EQ(QozCaiPlayManager::getInstance()->getSubjectCateInfo().category,
                  k.screen == Screen::Quiz && k.opens ? "kantushidongwu" : "");
        // The touch is ended even where the hub is gone, so that finger 0 is free for the next
        // case.
        engine::Director::getInstance()->getEventDispatcher()->touchesEnded(0, finger);
        testsupport::frame();
        // Brings back the deleted row 8, because the next case expects a cell for it again.
        installDb(smallColumn() + category(0, "quweiwenda", "zero", "零", "", 0, 1, 1) +
                  category(7, "quweiwenda", "", "无键", "", 0, 1, 2) +
                  category(8, "quweiwenda", "gone", "已删", "", 0, 1, 3));
    }
}

TEST_F(QozMainTest, ClosedSlotLogsOneLineAndTheHubStays) {
    installDb(smallColumn());
    QozMain* h = showHub();
    // No factory has been set yet, so both slots are closed. Each tap clicks and logs one line,
    // and neither may leave the hub thinking that a screen is already on its way, or the later tap
    // on the same cell would do nothing.
    testsupport::tap(cell(h, 5));
    testsupport::tap(h->getChildByTag(QozMain::kSettingTag));
    EXPECT_EQ(hub(), h);
    EXPECT_EQ(logged("the brain quiz"), 1u);
    EXPECT_EQ(logged("the settings screen"), 1u);
    EXPECT_EQ(clicks(), 2u);
    // The slot opened later works from the same hub.
    openSlots();
    testsupport::tap(cell(h, 5));
    EXPECT_EQ(opened, std::vector<Screen>{Screen::Quiz});
}

TEST_F(QozMainTest, TwoFingersInOneFrameOpenOneScreen) {
    installDb(smallColumn());
    struct Case {
        const char* name;
        int first, second;  // cell ids; 0 is the settings button
        Screen screen;
    };
    // Covers both orders of replacing and pushing, because the first touch must win whichever way
    // its screen is opened.
    for (const Case& k : {Case{"two cells", 1, 5, Screen::IdiomChain}, Case{"cell, then settings", 5, 0, Screen::Quiz},
                          Case{"settings, then cell", 0, 2, Screen::Settings}}) {
        SCOPED_TRACE(k.name);
        opened.clear();
        openSlots();
        engine::AudioEngine::getInstance()->clearRecord();
        QozMain* h = showHub();
        // Id 0 stands for the settings button here, which works because this column has no
        // category 0.
        auto node = [&](int id) -> engine::Node* { return id ? cell(h, id) : h->getChildByTag(QozMain::kSettingTag); };
        press(node(k.first), 0);
        // No frame passes between the two touches, so the hub is still running and receives the
        // second one. It must click, as the count of 2 shows, but not open another screen.
        press(node(k.second), 1);
        testsupport::frame();
        EXPECT_EQ(opened, std::vector<Screen>{k.screen});
        EXPECT_EQ(clicks(), 2u);
        ASSERT_NE(openedScreen(), nullptr);
        EXPECT_EQ(openedScreen()->screen, k.screen);
        auto* touches = engine::Director::getInstance()->getEventDispatcher();
        // Both fingers are lifted, or they would still count as down when the next case presses
        // with the same numbers.
        touches->touchesEnded(0, engine::Vec2(0, 0));
        touches->touchesEnded(1, engine::Vec2(0, 0));
        testsupport::frame();
        // The settings lie on top of the hub, so they are popped to keep the scene stack from
        // growing; the games have replaced it and need no such step.
        if (k.screen == Screen::Settings) {
            engine::Director::getInstance()->popScene();
            testsupport::frame();
        }
    }
}

TEST_F(QozMainTest, LeavingWithdrawsAsTheBackendListenerOnlyWhileStillItAndPoppingBackDoesNotRegister) {
    installDb(smallColumn());
    struct Case {
        const char* name;
        bool registering;  // the new screen makes itself the listener at creation
        bool viaSettings;
    };
    // The hub must clear the listener only while it is the listener itself. In the second case the
    // opened screen has already taken over, and clearing without a look would cut it off from its
    // answers.
    for (const Case& k : {Case{"replaced", false, false}, Case{"replaced by a listener", true, false},
                          Case{"pushed over", false, true}}) {
        SCOPED_TRACE(k.name);
        openSlots(k.registering);
        QozMain* h = showHub();
        // Showing a new hub makes it the listener, whatever the previous case left.
        EXPECT_EQ(backendListener(), h);
        testsupport::tap(k.viaSettings ? h->getChildByTag(QozMain::kSettingTag) : cell(h, 5));
        ASSERT_NE(openedScreen(), nullptr);
        EXPECT_EQ(backendListener(), k.registering ? openedScreen() : nullptr);
        if (k.viaSettings) {
            engine::Director::getInstance()->popScene();
            testsupport::frame();
            ASSERT_EQ(hub(), h);
            // Registering belongs to creation, so a hub that returns from under the settings has
            // no listener role any more.
            EXPECT_EQ(backendListener(), nullptr);
            // The hub opens screens again once it is back.
            opened.clear();
            testsupport::tap(cell(h, 1));
            EXPECT_EQ(opened, std::vector<Screen>{Screen::IdiomChain});
        }
        // Takes out the opened screen of this case, so that no pointer to it is left once its
        // scene is gone.
        PubHttpRequestUtil::getInstance()->setDelegate(nullptr);
    }
}

TEST_F(QozMainTest, AskForTheAccountAtCreationAndReloadTheSwitchesWhenItIsStored) {
    installDb(smallColumn() + params("open_cash=0"));
    // Cash mode starts switched off, so that a later change can be traced to the reload.
    QozMain* h = showHub();
    EXPECT_EQ(arrivedTags(1), std::vector<std::string>{"saveUserInfo"});
    EXPECT_TRUE(http->request(0).queued);
    EXPECT_FALSE(AppConfigParamUtil::getInstance()->isOpenCash());

    // Base data turned cash mode on meanwhile.
    testsupport::execOnDb(PubDBUtil::workingPath(),
                          "update app_config set config_params = 'open_cash=1' where name = 'params_config'");
    // The database now says 1 while the switches in memory still hold 0. Storing the account from
    // this answer is what makes the hub read them again.
    http->respondTo("saveUserInfo", 200, R"({"userinfo":{"goldcoin":321,"userid":57}})");
    // The answer is handled on the main thread, so that queue has to be pumped until the coins
    // show up; only then are the switches worth checking.
    ASSERT_TRUE(testsupport::pumpMainThreadUntil([] { return PubUserDefaultUtil::getUserGoldCoin() == 321; }));
    EXPECT_TRUE(AppConfigParamUtil::getInstance()->isOpenCash());
    // The check-in offer was decided at creation.
    EXPECT_EQ(h->getChildByTag(QozMain::kCheckInTag), nullptr);
}

TEST_F(QozMainTest, CheckInOpensInCashModeUnlessTakenToday) {
    struct Case {
        bool cash;
        const char* last;  // "", "yesterday" or "today"
        bool opens;
    };
    // All six combinations of the cash switch and the last sign-in: the offer appears in cash mode
    // unless the stored date is today's.
    const Case cases[] = {{false, "", false},   {false, "yesterday", false}, {false, "today", false},
                          {true, "", true},     {true, "yesterday", true},   {true, "today", false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.cash ? "cash " : "no cash ") + k.last);
        installDb(smallColumn() + params(k.cash ? "open_cash=1" : "open_cash=0"));
        const std::string last = k.last;
        // The dates come from the same helper as the game's own, so their text form matches and
        // the test does not depend on the day it runs.
        PubUserDefaultUtil::setLastSigninDate(last == "today"       ? AppCommentUtil::getCurrentDate()
                                              : last == "yesterday" ? AppCommentUtil::getYesterdayDate()
                                                                    : "");
        QozMain* h = showHub();
        auto* checkIn = dynamic_cast<CheckInLayer*>(h->getChildByTag(QozMain::kCheckInTag));
        EXPECT_EQ(checkIn != nullptr, k.opens);
        if (checkIn) {
            EXPECT_EQ(checkIn->getLocalZOrder(), 4);
            EXPECT_EQ(checkIn->getDelegate(), h);
        }
    }
}

TEST_F(QozMainTest, CheckInTellsTheHubToOpenTheRewardWithOrWithoutTheOffer) {
    installDb(smallColumn());
    for (bool withDouble : {true, false}) {
        SCOPED_TRACE(withDouble);
        // A fresh hub for each pass keeps the reward layer of the first from being found in the
        // second.
        QozMain* h = showHub();
        if (withDouble)
            h->checkInLayerToDouble(40);
        else
            h->checkInLayerToNormal(120);
        auto* reward = dynamic_cast<CheckInDoubleLayer*>(h->getChildByTag(QozMain::kCheckInDoubleTag));
        ASSERT_NE(reward, nullptr);
        EXPECT_EQ(reward->getLocalZOrder(), 4);
        EXPECT_EQ(reward->getCoins(), withDouble ? 40 : 120);
        // Both ways open the same layer with the given coins; the doubling button is what sets
        // them apart.
        EXPECT_EQ(reward->getChildByTag(CheckInDoubleLayer::kDoubleButtonTag) != nullptr, withDouble);
    }
}

// The shipped column in cash mode, as a new player meets it.
TEST_F(QozMainTest, ShippedHubWithTheCheckInAndItsDoubling) {
    PubDBUtil::getInstance()->initDB();
    // Cash mode is off for the first snapshot, so the column is seen without the check-in over it.
    testsupport::execOnDb(PubDBUtil::workingPath(),
                          "update app_config set config_params = 'open_cash=0' where name = 'params_config'");
    QozMain* h = showHub();
    ASSERT_EQ(h->getTopCategories().size(), 3u);
    testsupport::snapshot("hub_top");
    testsupport::execOnDb(PubDBUtil::workingPath(),
                          "update app_config set config_params = 'open_cash=1' where name = 'params_config'");
    // The offer is decided at creation, so switching cash mode on needs a new hub to take effect.
    h = showHub();
    ASSERT_NE(h->getChildByTag(QozMain::kCheckInTag), nullptr);
    testsupport::snapshot("hub_checkin");
    // The check-in is removed by hand, because the reward is opened directly here and both would
    // otherwise be in the last snapshot.
    h->removeChildByTag(QozMain::kCheckInTag);
    h->checkInLayerToDouble(30);
    testsupport::advance(0.5);
    testsupport::snapshot("hub_checkin_double");
}

}  // namespace
