/*
 * Provides the quiz tests with a small question database, a scripted backend and helpers that act
 * and look as a player would. QuizTest answers ordinary requests at once but holds the file
 * downloads, which a test ends with answerDownload() or failDownload(). Such a download is
 * counted, awaited and answered by the text that downloadTag() builds. openQuiz() stores the
 * screen in play, which the view helpers and solve() then read, so it has to run before solve().
 * settle() pumps the main thread until only held downloads remain, and checks that expect
 * something not to happen rely on it.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/PubUserDefaultUtil.h"
#include "data/PubDBDataAccess.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/ui/Label.h"
#include "hub/QozCaiPlay.h"
#include "hub/QozCaiPlayManager.h"
#include "hub/QozSuccessLayer.h"
#include "modes/ChainTestEnv.h"
#include "modes/common/CaiBoxControlButton.h"
#include "net/PubHttpRequestUtil.h"
#include "support/Snapshot.h"

namespace quiztest {

using chaintest::ruleSql;
using chaintest::sqlText;

// One question row of qoz_subjects.
struct Question {
    int id;
    std::string category;
    int level;
    std::string split;  // answer pieces joined by "|"
    // Left empty together with the file, this makes a question without media.
    std::string folder = "";
    std::string file = "";
};

// The answer goes into the row twice, whole and in pieces: "小|星|星" also gives the text "小星星".
// Copying byte by byte keeps the Chinese characters intact, since the byte of "|" does not occur
// inside a longer UTF-8 character.
inline std::string questionSql(const Question& q) {
    std::string text;
    for (char c : q.split)
        if (c != '|') text += c;
    return "insert into qoz_subjects (id, word_template, category, resulttext, resulttext_split, imageurl,"
           " imagepath, imagename, level_num) values (" +
           std::to_string(q.id) + ",'w'," + sqlText(q.category) + "," + sqlText(text) + "," +
           sqlText(q.split) + ",'http://old.example/'," + sqlText(q.folder) + "," + sqlText(q.file) + "," +
           std::to_string(q.level) + ");";
}

// The id also serves as the sort value, so the categories are ordered by id.
inline std::string categorySql(int id, const std::string& key, const std::string& name) {
    return "insert into qoz_subject_categories (id, word_template, parent_category, category, categoryname,"
           " ishavechild, status, sortby) values (" +
           std::to_string(id) + ",'w','quweiwenda'," + sqlText(key) + "," + sqlText(name) + ",0,1," +
           std::to_string(id) + ");";
}

// Categories: "pics" (7, three pictures), "songs" (8, two songs), "mixed"
// (9: picture, song, none, picture), "lens" (10: answers of 1, 2 and 6
// pieces, no media), "empty" (12, no questions); filler words of group "w".
inline std::string quizRows() {
    std::string rows = categorySql(7, "pics", "看图识物") + categorySql(8, "songs", "听歌识曲") +
                       categorySql(9, "mixed", "杂问") + categorySql(10, "lens", "字数") +
                       categorySql(12, "empty", "空类");
    // Within a category the levels run from 1 without a gap, which the tests need to walk from
    // question to question with the next button. The ids run on across categories.
    const Question questions[] = {
        {1, "pics", 1, "熊|猫", "qoz/pics/", "p1.png"},
        {2, "pics", 2, "大|象", "qoz/pics/", "p2.jpg"},
        {3, "pics", 3, "企|鹅", "qoz/pics/", "p3.png"},
        {4, "songs", 1, "小|星|星", "qoz/songs/", "s1.mp3"},
        {5, "songs", 2, "新|年|好", "qoz/songs/", "s2.mp3"},
        {6, "mixed", 1, "斑|马", "qoz/mix/", "m1.png"},
        {7, "mixed", 2, "送|别", "qoz/mix/", "m2.mp3"},
        {8, "mixed", 3, "刺|猬", "", ""},
        {9, "mixed", 4, "乌|龟", "qoz/mix/", "m4.png"},
        {10, "lens", 1, "甲"},
        {11, "lens", 2, "甲|乙"},
        {12, "lens", 3, "甲|乙|丙|丁|戊|己"},
    };
    for (const Question& q : questions) rows += questionSql(q);
    for (const char* w : {"天", "地", "人", "和", "风", "云", "雨", "雪", "山", "水",
                          "花", "草", "木", "石", "日", "月", "星", "火", "土", "金"})
        rows += "insert into qoz_subject_words values (" + sqlText(w) + ",'w');";
    return rows;
}

// Has to equal the tag that the request code gives a file transfer, or waits and answers would
// find nothing. The folder keeps its final slash, as in "loadNetFile#qoz/pics/#p1.png".
inline std::string downloadTag(const std::string& folder, const std::string& file) {
    return "loadNetFile#" + folder + "#" + file;
}

// The quiz on a fixture database: the backend answers every request at
// once but the picture store's downloads, which wait for the test.
class QuizTest : public chaintest::ChainTest {
protected:
    void SetUp() override {
        // The base goes first because the transport and the database used below come from it.
        chaintest::ChainTest::SetUp();
        http->setResponder([](const testsupport::ScriptedHttp::Request& r)
                               -> std::optional<testsupport::ScriptedHttp::Reply> {
            // No reply means that the request stays open until a test answers it by its tag.
            if (r.tag.rfind("loadNetFile#", 0) == 0) return std::nullopt;
            return testsupport::ScriptedHttp::Reply{true, 200, "{\"code\":\"success\"}", ""};
        });
        installDb(quizRows());
        // Genuine files from the app's resources, since the tests depend on the engine accepting
        // them as a picture and a song.
        pictureBytes = readResource("caiplay_box_white.png");
        songBytes = readResource("sound/pass.mp3");
    }
    void TearDown() override {
        // Comes before the held transfers are closed. A test may have registered a listener that
        // lived in its own body and is gone by now, and the closing replies would be reported to
        // it.
        PubHttpRequestUtil::getInstance()->setFileLoadDelegate(nullptr);
        // Let go of what is still held, so that no transfer outlives the test.
        http->setResponder([](const testsupport::ScriptedHttp::Request&) {
            return testsupport::ScriptedHttp::Reply{false, 0, "", "closed"};
        });
        // Replies are handled on the main thread, so it has to be pumped until none is left before
        // the base takes the environment down.
        testsupport::pumpMainThreadUntil(
            [] { return engine::HttpClient::getInstance()->requestsInFlight() == 0; });
        chaintest::ChainTest::TearDown();
    }

    static std::string readResource(const std::string& name) {
        return engine::FileUtils::getInstance()->getStringFromFile(std::string(ZQFZ_RES_DIR) + "/" + name);
    }

    static SubjectCateInfo category(int id) { return PubDBDataAccess::getInstance()->getSubjectCateInfo(id); }

    // The hub's tap on a category, with its stored level, and the screen that opens.
    QozCaiPlay* openQuiz(int categoryId, int storedLevel = 1) {
        const SubjectCateInfo info = category(categoryId);
        // The level is stored under the category's key, not its id. Both it and the manager's
        // category must be set before createScene(), which is given neither.
        PubUserDefaultUtil::setUserLevelId(info.category, storedLevel);
        QozCaiPlayManager::getInstance()->setSubjectCateInfo(info);
        testsupport::show(QozCaiPlay::createScene());
        // Null if the scene is empty or its first child is another screen, so that a test can
        // assert on the result.
        play = runningScene()->getChildren().empty()
                   ? nullptr
                   : dynamic_cast<QozCaiPlay*>(runningScene()->getChildren()[0]);
        return play;
    }

    // A file already in the writable folder, as an earlier visit left it.
    void putFile(const std::string& folder, const std::string& file, const std::string& bytes) {
        auto* files = engine::FileUtils::getInstance();
        // The folder may be missing, on a first visit or after freshCase() has removed it.
        files->createDirectory(dir.path() + folder);
        files->writeStringToFile(bytes, dir.path() + folder + file);
    }
    bool hasFile(const std::string& folder, const std::string& file) const {
        return engine::FileUtils::getInstance()->isFileExist(dir.path() + folder + file);
    }

    // Counts the requests made during the whole test, answered or not, so a retry adds to the
    // earlier ones.
    size_t downloadsOf(const std::string& folder, const std::string& file) const {
        return requestsTagged(downloadTag(folder, file));
    }
    size_t downloads() const {
        size_t n = 0;
        for (auto& r : http->requests()) n += r.tag.rfind("loadNetFile#", 0) == 0;
        return n;
    }
    // Immediate requests reach the transport on their own threads.
    bool waitForDownloads(const std::string& folder, const std::string& file, size_t n) const {
        return waitForTagged(downloadTag(folder, file), n);
    }

    // The picture store answers the oldest waiting download of the file; its end is handled.
    void answerDownload(const std::string& folder, const std::string& file, const std::string& body,
                        long status = 200) {
        testsupport::ScriptedHttp::Reply r;
        // Only status and body are set here and the other fields keep their defaults, unlike
        // failDownload(), which reports a connection that never gave a status.
        r.status = status;
        r.body = body;
        endDownload(folder, file, r);
    }
    void failDownload(const std::string& folder, const std::string& file) {
        endDownload(folder, file,
                    testsupport::ScriptedHttp::Reply{false, 0, "", "Couldn't connect to server"});
    }
    void endDownload(const std::string& folder, const std::string& file, testsupport::ScriptedHttp::Reply r) {
        // The request may still be on its way from its own thread, and there would be nothing to
        // reply to yet.
        ASSERT_TRUE(waitForDownloads(folder, file, 1));
        http->replyTo(downloadTag(folder, file), std::move(r));
        settle();
    }
    // Until every request but the held downloads has been answered and handled.
    void settle() {
        // With one download held and two other requests out, three are in flight. Once the two are
        // handled, one in flight equals one unanswered and the wait ends.
        ASSERT_TRUE(testsupport::pumpMainThreadUntil(
            [this] { return engine::HttpClient::getInstance()->requestsInFlight() == http->unanswered(); }));
    }

    engine::Node* view(int tag) const { return play ? play->getChildByTag(tag) : nullptr; }
    bool shown(int tag) const {
        engine::Node* v = view(tag);
        return v && v->isVisible();
    }
    std::string status() const {
        auto* label = dynamic_cast<engine::Label*>(view(QuizMedia::kStatusTag));
        return label ? label->getString() : "<none>";
    }
    // The button is a child of the status label, so without a label there is no button either.
    engine::Node* retryButton() const {
        engine::Node* label = view(QuizMedia::kStatusTag);
        return label ? label->getChildByTag(QuizMedia::kRetryTag) : nullptr;
    }
    static std::vector<std::string> music() { return engine::AudioEngine::getInstance()->playedMusic(); }
    // Counts over the whole audio record, so tests compare the number before and after a step.
    static size_t musicStops() {
        size_t n = 0;
        for (auto& e : engine::AudioEngine::getInstance()->record())
            n += e.kind == engine::AudioEngine::EventKind::StopMusic;
        return n;
    }
    std::string local(const std::string& folder, const std::string& file) const {
        return dir.path() + folder + file;
    }

    // Taps the candidates that spell the current answer, in order.
    void solve() {
        // The question is read at the time of the call, so after passAndGoOn() this spells the
        // answer of the new one.
        solve(QozCaiPlayManager::answerPieces(QozCaiPlayManager::getInstance()->getCurrLevelInfo()));
    }
    void solve(const std::vector<std::string>& pieces) {
        for (const std::string& piece : pieces) {
            CaiBoxControlButton* found = nullptr;
            // Takes the first visible box with the piece. Passing over hidden boxes lets the
            // second 星 of 小, 星, 星 find a box other than one already used up.
            for (int i = 0; i < CaiPlayBoard::kCandidates && !found; ++i) {
                CaiBoxControlButton* c = play->candidateBox(i);
                if (c && c->isVisible() && c->getWordText() == piece) found = c;
            }
            // Ends the spelling at the first missing piece. Only this helper returns, so the
            // calling test still goes on.
            ASSERT_NE(found, nullptr) << "no candidate " << piece;
            testsupport::tap(found);
        }
    }
    // Null until the level-passed screen is up, and also when no quiz is open.
    QozSuccessLayer* passScreen() const {
        return play ? dynamic_cast<QozSuccessLayer*>(play->getChildByTag(CaiPlayBoard::kPassScreenTag))
                    : nullptr;
    }

    // Belongs to the running scene, not to the fixture. After another scene is shown it must be
    // reset or set anew by openQuiz() before the helpers use it.
    QozCaiPlay* play = nullptr;
    std::string pictureBytes;
    std::string songBytes;
};

}  // namespace quiztest
