#include <filesystem>

#include "app/AppConstants.h"
#include "hub/QuizTestEnv.h"
#include "ui/common/PubToastUtil.h"

namespace quiztest {
namespace {

using M = QuizMedia;

// These views appear and vanish together. pictureShown() asks for all of them and anyPictureView()
// for at least one, so a half-shown set gives itself away by making the two disagree.
constexpr int kPictureViews[] = {M::kPictureTag, M::kFrameTag};
constexpr int kSongViews[] = {M::kSongBackgroundTag, M::kDiscTag, M::kDiscLightTag, M::kPlayTag};

// Adds to QuizTest the checks on whole sets of media views, a clean start between cases and the
// step to the next question.
class QuizMediaTest : public QuizTest {
protected:
    void SetUp() override {
        QuizTest::SetUp();
        // The recent toasts are kept statically and would carry over from an earlier test, where
        // an old text could satisfy a check on the last one.
        PubToastUtil::clearRecent();
    }
    bool pictureShown() const {
        for (int tag : kPictureViews)
            if (!shown(tag)) return false;
        return true;
    }
    // Its false result says that nothing of the set is visible, which a false pictureShown() does
    // not.
    bool anyPictureView() const {
        for (int tag : kPictureViews)
            if (shown(tag)) return true;
        return false;
    }
    bool songShown() const {
        for (int tag : kSongViews)
            if (!shown(tag)) return false;
        return true;
    }
    bool anySongView() const {
        for (int tag : kSongViews)
            if (shown(tag)) return true;
        return false;
    }
    // Another case on the same fixture: the screen left, no media files, no
    // music heard; the index of the next request.
    size_t freshCase() {
        // Leaving comes first, so that a stop of the old screen's music is recorded before
        // clearRecord() wipes the record. Downloads that are still held stay held, as settle()
        // does not wait for them.
        testsupport::show(engine::Scene::create());
        // The old screen went with its scene. The view helpers take a null play as nothing shown,
        // but a stale pointer would be followed.
        play = nullptr;
        settle();
        std::error_code ec;
        // With an error code the call does not throw, and a folder that does not exist yet simply
        // leaves nothing to remove.
        std::filesystem::remove_all(dir.path() + "qoz", ec);
        engine::AudioEngine::getInstance()->clearRecord();
        // The list of requests is not emptied, so a case reads its own from this index on.
        return http->arrived();
    }
    // Solves the question, waits out the pass timer and takes the next button.
    void passAndGoOn() {
        solve();
        testsupport::advance(0.6);
        // A failed ASSERT leaves only this helper and the calling test goes on, so later checks
        // may fail as a consequence.
        ASSERT_NE(passScreen(), nullptr);
        engine::Node* next =
            testsupport::findByTags(passScreen(), {CaiPassScreen::kMenuTag, CaiPassScreen::kNextItemTag});
        ASSERT_NE(next, nullptr);
        testsupport::tap(next);
        settle();
    }
};

TEST_F(QuizMediaTest, ShowsFetchesAndPlaysByTheQuestionsKind) {
    using File = std::pair<std::string, std::string>;  // folder, file
    // One visit to a question: the files put in place beforehand, then the state expected once the
    // traffic has settled. The downloads must match exactly and in order, while music is compared
    // by bare file name.
    struct Case {
        const char* name;
        int categoryId;
        int level;
        std::vector<File> present;
        bool junk;           // the present file is no picture
        std::string status;  // "<none>": no status label
        bool statusShown;
        bool picture;
        bool song;
        std::vector<File> downloads;  // in order
        std::vector<std::string> music;
    };
    const File p1{"qoz/pics/", "p1.png"}, p2{"qoz/pics/", "p2.jpg"}, p3{"qoz/pics/", "p3.png"};
    const File s1{"qoz/songs/", "s1.mp3"}, s2{"qoz/songs/", "s2.mp3"};
    // The question's own file comes first, and the next question's is fetched ahead only once that
    // one is there. With p1 present the request is for p2; with nothing present it is for p1
    // alone. A junk p1 still counts as present here, so p2 is requested although p1 fails to show.
    const Case cases[] = {
        {"picture present", 7, 1, {p1}, false, "", true, true, false, {p2}, {}},
        {"picture and the next present", 7, 1, {p1, p2}, false, "", true, true, false, {}, {}},
        {"picture, first visit", 7, 1, {}, false, M::kLoadingText, true, false, false, {p1}, {}},
        {"the last picture fetches nothing ahead", 7, 3, {p3}, false, "", true, true, false, {}, {}},
        {"a present file that is no picture", 7, 1, {p1}, true, M::kFailedText, true, false, false, {p2}, {}},
        {"no media", 10, 2, {}, false, "<none>", false, false, false, {}, {}},
        {"no media, the next picture missing", 9, 3, {}, false, "<none>", false, false, false, {}, {}},
        {"song present", 8, 1, {s1}, false, "<none>", false, false, true, {s2}, {"s1.mp3"}},
        {"song, first visit", 8, 1, {}, false, "<none>", false, false, false, {s1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t from = freshCase();
        // Junk keeps the picture's name and changes only its content, so the fault can be noticed
        // only when the file is loaded.
        for (auto& [folder, file] : c.present)
            putFile(folder, file, c.junk ? "<html>404</html>" : M::isSong(file) ? songBytes : pictureBytes);
        ASSERT_NE(openQuiz(c.categoryId, c.level), nullptr);
        settle();
        EXPECT_EQ(status(), c.status);
        EXPECT_EQ(shown(M::kStatusTag), c.statusShown);
        EXPECT_EQ(pictureShown(), c.picture);
        // Expecting the same value from both checks rules out a set that is only partly visible.
        EXPECT_EQ(anyPictureView(), c.picture);
        EXPECT_EQ(songShown(), c.song);
        EXPECT_EQ(anySongView(), c.song);
        std::vector<File> sent;
        const auto requests = http->requests();
        for (size_t i = from; i < requests.size(); ++i) {
            const auto& r = requests[i];
            if (r.tag.rfind("loadNetFile#", 0) != 0) continue;
            // The prefix "loadNetFile#" is 12 characters long, so the folder starts at 12. In
            // "loadNetFile#qoz/pics/#p1.png" the next mark is at 21, which gives the folder
            // "qoz/pics/" and the file "p1.png".
            const size_t cut = r.tag.find('#', 12);
            sent.emplace_back(r.tag.substr(12, cut - 12), r.tag.substr(cut + 1));
            // The address is built on PICTURE_BASE_URL and not on the imageurl column, which
            // questionSql() fills with another base.
            EXPECT_EQ(r.url, PICTURE_BASE_URL + sent.back().first + sent.back().second);
        }
        EXPECT_EQ(sent, c.downloads);
        std::vector<std::string> played;
        for (const std::string& m : music()) played.push_back(m.substr(m.rfind('/') + 1));
        EXPECT_EQ(played, c.music);
        if (c.junk) {
            // The unusable file must be gone from the disk, or the next visit would find it again
            // instead of fetching a good one.
            EXPECT_FALSE(hasFile(p1.first, p1.second));
            EXPECT_TRUE(retryButton() && retryButton()->isVisible());
        }
    }
}

TEST_F(QuizMediaTest, AFirstVisitShowsThePictureWhenItArrivesAndThenFetchesTheNextOnce) {
    openQuiz(7);
    const float rowY = play->answerBox(0)->getPositionY();
    // The inner cast drops the fraction: in a view 1334 high, 733.7 becomes 733.
    EXPECT_FLOAT_EQ(rowY, static_cast<float>(static_cast<int>(0.55f * visible().height)));
    testsupport::snapshot("quiz_picture_loading");

    answerDownload("qoz/pics/", "p1.png", pictureBytes);
    EXPECT_TRUE(pictureShown());
    EXPECT_EQ(status(), "");
    // The bounding box includes the scale, so this is the height on the screen, whatever the size
    // of the image itself.
    EXPECT_FLOAT_EQ(view(M::kPictureTag)->getBoundingBox().size.height, 0.28f * visible().height);
    EXPECT_FLOAT_EQ(play->answerBox(0)->getPositionY(), rowY);  // the row stays where it was built
    ASSERT_TRUE(waitForDownloads("qoz/pics/", "p2.jpg", 1));

    // The fetch ahead ends while p1 shows: nothing changes, and p2 is found there later.
    answerDownload("qoz/pics/", "p2.jpg", pictureBytes);
    EXPECT_EQ(status(), "");
    EXPECT_EQ(downloads(), 2u);
    EXPECT_TRUE(hasFile("qoz/pics/", "p2.jpg"));
    passAndGoOn();
    EXPECT_EQ(QozCaiPlayManager::getInstance()->getCurrLevelNum(), 2);
    EXPECT_TRUE(pictureShown());
    // Still one request after the move to level 2, so the file fetched ahead was used from the
    // disk.
    EXPECT_EQ(downloadsOf("qoz/pics/", "p2.jpg"), 1u);
    ASSERT_TRUE(waitForDownloads("qoz/pics/", "p3.png", 1));
    EXPECT_EQ(downloads(), 3u);
}

TEST_F(QuizMediaTest, AFailedPictureRetriesOneTransferAtATimeUntilItShows) {
    openQuiz(7);
    failDownload("qoz/pics/", "p1.png");
    EXPECT_EQ(status(), M::kFailedText);
    ASSERT_NE(retryButton(), nullptr);
    EXPECT_TRUE(retryButton()->isVisible());
    EXPECT_FALSE(anyPictureView());
    ASSERT_TRUE(waitForDownloads("qoz/pics/", "p2.jpg", 1));  // still fetched ahead
    testsupport::snapshot("quiz_picture_failed");

    const size_t clicks = playedEffects().size();
    testsupport::tap(retryButton());
    EXPECT_EQ(playedEffects().size(), clicks);  // no click sound
    EXPECT_EQ(status(), M::kLoadingText);
    // The count includes the transfer that failed, so the retry is the second.
    ASSERT_TRUE(waitForDownloads("qoz/pics/", "p1.png", 2));
    // Taps while it loads start nothing more.
    play->getMedia().reloadImageTouchDown();
    play->getMedia().reloadImageTouchDown();
    // Gives a transfer wrongly started by those taps the time to arrive. Without it the count
    // below could be read too early.
    settle();
    EXPECT_EQ(downloadsOf("qoz/pics/", "p1.png"), 2u);

    failDownload("qoz/pics/", "p1.png");
    EXPECT_EQ(status(), M::kFailedText);
    size_t buttons = 0;
    // getChildByTag() would return one button even if there were two, so the children are counted.
    // The second failure must reuse the button of the first.
    for (engine::Node* child : view(M::kStatusTag)->getChildren()) buttons += child->getTag() == M::kRetryTag;
    EXPECT_EQ(buttons, 1u);

    testsupport::tap(retryButton());
    answerDownload("qoz/pics/", "p1.png", pictureBytes);
    EXPECT_TRUE(pictureShown());
    EXPECT_EQ(status(), "");
    EXPECT_EQ(downloadsOf("qoz/pics/", "p1.png"), 3u);
    EXPECT_EQ(downloadsOf("qoz/pics/", "p2.jpg"), 1u);
}

TEST_F(QuizMediaTest, ADownloadThatIsNoPictureIsLetGoAndTheRetryFetchesItAnew) {
    openQuiz(7);
    answerDownload("qoz/pics/", "p1.png", "<html>maintenance</html>");
    EXPECT_EQ(status(), M::kFailedText);
    // The transfer itself succeeded, so the bad file did reach the disk. Left there, it would pass
    // for a present picture and keep the retry from fetching.
    EXPECT_FALSE(hasFile("qoz/pics/", "p1.png"));
    EXPECT_FALSE(anyPictureView());

    testsupport::tap(retryButton());
    answerDownload("qoz/pics/", "p1.png", pictureBytes);
    EXPECT_TRUE(pictureShown());

    // A picture already built takes the damaged file of a later question the same way.
    putFile("qoz/pics/", "p2.jpg", "damaged");
    passAndGoOn();
    EXPECT_EQ(status(), M::kFailedText);
    // The views built for p1 must be hidden too, or the old picture would stand beside the failure
    // text.
    EXPECT_FALSE(anyPictureView());
    EXPECT_FALSE(hasFile("qoz/pics/", "p2.jpg"));
}

TEST_F(QuizMediaTest, ASongPlaysWhenItArrivesAndRestartsFromThePlayButton) {
    openQuiz(8);
    EXPECT_FALSE(anySongView());
    answerDownload("qoz/songs/", "s1.mp3", songBytes);
    EXPECT_TRUE(songShown());
    EXPECT_EQ(music(), std::vector<std::string>{local("qoz/songs/", "s1.mp3")});
    ASSERT_TRUE(waitForDownloads("qoz/songs/", "s2.mp3", 1));
    testsupport::snapshot("quiz_song");

    // Earlier steps may have stopped music already, so the tap is judged by the difference.
    const size_t stops = musicStops();
    testsupport::tap(view(M::kPlayTag));
    EXPECT_EQ(music().size(), 2u);
    EXPECT_EQ(musicStops(), stops + 1);  // stopped, then from the beginning
    // The play button does make the click sound, unlike the retry button of a picture.
    EXPECT_EQ(playedEffects().back(), "sound/onclick.mp3");
}

TEST_F(QuizMediaTest, AFailedSongShowsAQuietPlayerThatSaysSo) {
    openQuiz(8);
    failDownload("qoz/songs/", "s1.mp3");
    // The views are the same as for a song that plays. The failure shows only in the silence and
    // in the toast after a tap.
    EXPECT_TRUE(songShown());
    EXPECT_TRUE(music().empty());
    testsupport::tap(view(M::kPlayTag));
    EXPECT_TRUE(music().empty());
    EXPECT_EQ(PubToastUtil::recentTexts().back(), M::kSongFailedText);
}

TEST_F(QuizMediaTest, ASongFileThatDoesNotLoadIsLetGoAndThePlayerSaysSo) {
    // The outcome rests on the engine trying to load the file and refusing it, which needs an open
    // audio device.
    ASSERT_TRUE(engine::AudioEngine::getInstance()->isDeviceOpen());
    for (bool arrives : {false, true}) {
        SCOPED_TRACE(arrives ? "downloaded" : "already present");
        freshCase();
        // The check at the end compares the whole list of toasts, so the text of the first round
        // must not remain for the second.
        PubToastUtil::clearRecent();
        if (!arrives) putFile("qoz/songs/", "s1.mp3", "<html>404</html>");
        openQuiz(8);
        if (arrives) answerDownload("qoz/songs/", "s1.mp3", "<html>404</html>");
        EXPECT_TRUE(songShown());
        EXPECT_FALSE(hasFile("qoz/songs/", "s1.mp3"));
        testsupport::tap(view(M::kPlayTag));
        EXPECT_EQ(PubToastUtil::recentTexts(), std::vector<std::string>{M::kSongFailedText});
    }
}

// The names of a question's file come from the content: one a download would
// refuse is not removed either, even when it does not decode or load.
TEST_F(QuizMediaTest, AFileOutsideTheMediaFoldersIsNeverRemoved) {
    ASSERT_TRUE(engine::AudioEngine::getInstance()->isDeviceOpen());
    addRows(categorySql(13, "stray", "越界") + questionSql({13, "stray", 1, "熊|猫", "qoz/../keep/", "a.png"}) +
            categorySql(14, "straysong", "越界歌") +
            questionSql({14, "straysong", 1, "小|星", "qoz/../keep/", "b.mp3"}));
    engine::FileUtils::getInstance()->createDirectory(dir.path() + "qoz");
    for (auto [id, file] : {std::pair{13, "a.png"}, std::pair{14, "b.mp3"}}) {
        SCOPED_TRACE(file);
        putFile("keep/", file, "<html>404</html>");
        openQuiz(id);
        if (id == 14) testsupport::tap(view(M::kPlayTag));
        EXPECT_TRUE(hasFile("keep/", file));
    }
}

TEST_F(QuizMediaTest, ASongThatArrivesAfterTheAnswerPlaysNothing) {
    struct Case {
        const char* name;
        double after;  // seconds after the last tap
    };
    // Other tests find the level-passed screen 0.6 s after the last tap. An arrival at 0.1 s
    // therefore comes before it and one at 1.0 s after it.
    for (const Case c : {Case{"during the pass timer", 0.1}, Case{"over the level-passed screen", 1.0}}) {
        SCOPED_TRACE(c.name);
        freshCase();
        putFile("qoz/songs/", "s2.mp3", songBytes);  // nothing fetched ahead
        openQuiz(8);
        solve();
        testsupport::advance(c.after);
        answerDownload("qoz/songs/", "s1.mp3", songBytes);
        // Brings even the first case to 1.1 s, past the pass timer, so both cases can expect the
        // level-passed screen.
        testsupport::advance(1.0);
        EXPECT_NE(passScreen(), nullptr);
        EXPECT_TRUE(music().empty());
        EXPECT_FALSE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
        EXPECT_FALSE(anySongView());
        EXPECT_TRUE(hasFile("qoz/songs/", "s1.mp3"));  // kept
    }
}

TEST_F(QuizMediaTest, APassedSongStopsBeforeTheLevelPassedScreen) {
    putFile("qoz/songs/", "s1.mp3", songBytes);
    putFile("qoz/songs/", "s2.mp3", songBytes);
    openQuiz(8);
    ASSERT_EQ(music().size(), 1u);
    // Taken before the answer, so that the single further stop must belong to passing the
    // question.
    const size_t stops = musicStops();
    solve();
    testsupport::advance(0.6);
    ASSERT_NE(passScreen(), nullptr);
    EXPECT_EQ(musicStops(), stops + 1);
    EXPECT_FALSE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
}

TEST_F(QuizMediaTest, EachQuestionShowsOnlyItsOwnMedia) {
    putFile("qoz/mix/", "m1.png", pictureBytes);
    putFile("qoz/mix/", "m2.mp3", songBytes);
    openQuiz(9);
    EXPECT_TRUE(pictureShown());

    passAndGoOn();  // a song after a picture
    EXPECT_FALSE(anyPictureView());
    EXPECT_FALSE(shown(M::kStatusTag));
    EXPECT_TRUE(songShown());
    EXPECT_EQ(music().size(), 1u);
    EXPECT_FLOAT_EQ(play->answerBox(0)->getPositionY(),
                    static_cast<float>(static_cast<int>(0.55f * visible().height)));

    passAndGoOn();  // no media after a song
    EXPECT_FALSE(anyPictureView());
    EXPECT_FALSE(anySongView());
    EXPECT_EQ(downloadsOf("qoz/mix/", "m4.png"), 0u);  // nothing fetched ahead of a question without media

    passAndGoOn();  // a picture still on its way: the first picture does not stand in for it
    EXPECT_EQ(status(), M::kLoadingText);
    EXPECT_FALSE(anyPictureView());
    answerDownload("qoz/mix/", "m4.png", pictureBytes);
    EXPECT_TRUE(pictureShown());
}

TEST_F(QuizMediaTest, LeavingMidDownloadTellsNobodyAndTheNextVisitFindsTheFile) {
    openQuiz(7);
    ASSERT_TRUE(waitForDownloads("qoz/pics/", "p1.png", 1));
    // The screen itself is the listener for downloads. That is why it has to withdraw when it goes
    // while p1 is still held.
    EXPECT_EQ(PubHttpRequestUtil::getInstance()->getFileLoadDelegate(), play);
    testsupport::show(engine::Scene::create());
    EXPECT_EQ(PubHttpRequestUtil::getInstance()->getFileLoadDelegate(), nullptr);
    answerDownload("qoz/pics/", "p1.png", pictureBytes);  // a freed screen would crash here
    EXPECT_TRUE(hasFile("qoz/pics/", "p1.png"));

    // Requests of the first visit remain in the count, so the second visit is measured against it.
    const size_t before = downloadsOf("qoz/pics/", "p1.png");
    openQuiz(7);
    EXPECT_TRUE(pictureShown());
    EXPECT_EQ(downloadsOf("qoz/pics/", "p1.png"), before);
}

// A screen pushed over the quiz (the wallet, from its pass screen) and popped
// again: a download that ended meanwhile reached nobody, and nothing stays
// waiting for it.
TEST_F(QuizMediaTest, AScenePushedAndPoppedDuringADownloadLeavesNothingWaiting) {
    auto visit = [] {
        engine::Director::getInstance()->pushScene(engine::Scene::create());
        testsupport::frame();
    };
    auto back = [] {
        engine::Director::getInstance()->popScene();
        testsupport::frame();
    };
    struct Case {
        int category;
        const char *folder, *first, *second;
        bool song;
    };
    for (const Case& c : {Case{7, "qoz/pics/", "p1.png", "p2.jpg", false},
                          Case{8, "qoz/songs/", "s1.mp3", "s2.mp3", true}}) {
        SCOPED_TRACE(c.second);
        freshCase();
        const std::string& bytes = c.song ? songBytes : pictureBytes;
        putFile(c.folder, c.first, bytes);
        openQuiz(c.category);
        ASSERT_TRUE(waitForDownloads(c.folder, c.second, 1));
        solve();
        testsupport::advance(0.6);
        ASSERT_NE(passScreen(), nullptr);
        visit();
        failDownload(c.folder, c.second);
        back();
        testsupport::tap(
            testsupport::findByTags(passScreen(), {CaiPassScreen::kMenuTag, CaiPassScreen::kNextItemTag}));
        settle();
        // The next question asks again instead of waiting for good.
        ASSERT_TRUE(waitForDownloads(c.folder, c.second, 2));
        answerDownload(c.folder, c.second, bytes);
        EXPECT_TRUE(c.song ? songShown() : pictureShown());
    }
    // The question on screen waits for its own picture: it asks again on return.
    freshCase();
    openQuiz(7);
    ASSERT_TRUE(waitForDownloads("qoz/pics/", "p1.png", 1));
    visit();
    failDownload("qoz/pics/", "p1.png");
    back();
    EXPECT_EQ(PubHttpRequestUtil::getInstance()->getFileLoadDelegate(), play);
    ASSERT_TRUE(waitForDownloads("qoz/pics/", "p1.png", 2));
    answerDownload("qoz/pics/", "p1.png", pictureBytes);
    EXPECT_TRUE(pictureShown());
}

TEST_F(QuizMediaTest, LeavingWithdrawsOnlyWhileStillTheListenerAndStopsTheSong) {
    putFile("qoz/songs/", "s1.mp3", songBytes);
    openQuiz(8);
    ASSERT_TRUE(waitForDownloads("qoz/songs/", "s2.mp3", 1));
    PubHttpRequestUtilDelegate other;
    PubHttpRequestUtil::getInstance()->setFileLoadDelegate(&other);
    const size_t stops = musicStops();
    testsupport::show(engine::Scene::create());
    // The leaving screen may clear the listener only if it is still the listener itself. Clearing
    // it blindly would cut off whoever registered later.
    EXPECT_EQ(PubHttpRequestUtil::getInstance()->getFileLoadDelegate(), &other);
    EXPECT_EQ(musicStops(), stops + 1);
}

}  // namespace
}  // namespace quiztest
