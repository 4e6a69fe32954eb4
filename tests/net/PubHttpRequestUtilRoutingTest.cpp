// Where each answer goes: parsers, toasts, listeners and files.
#include <dirent.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/AppConstants.h"
#include "core/PubWXLoginAdapter.h"
#include "core/RecordingLoginListener.h"
#include "engine/platform/HttpRequest.h"
#include "engine/platform/HttpResponse.h"
#include "net/NetTestEnv.h"

using namespace nettest;
using P = PubUserDefaultUtil;
using Calls = std::vector<std::string>;

namespace {

// Sends the request whose answer carries the tag.
const std::map<std::string, std::function<void()>>& senders() {
    // The key is both the lookup name and the tag that round() later answers, so it must equal the
    // tag the call itself produces. Downloads build theirs from the arguments: loadNetImage(url,
    // 1024, 7) gives "loadNetImage#1024#7", and folder "qoz/" with file "a.png" gives
    // "loadNetFile#qoz/#a.png".
    static const std::map<std::string, std::function<void()>> table = {
        {"saveUserInfo", [] { net()->requestData("saveUserInfo"); }},
        {"saveUserLevel", [] { net()->saveUserLevel(); }},
        {"basedata", [] { net()->initData(); }},
        {"getGoldcoinRecord", [] { net()->requestData("getGoldcoinRecord"); }},
        {"getExchangeRecord", [] { net()->requestData("getExchangeRecord"); }},
        {"getCashNotice", [] { net()->requestData("getCashNotice"); }},
        {"getFriendIncome", [] { net()->requestData("getFriendIncome"); }},
        {"getFriendRecord", [] { net()->requestData("getFriendRecord"); }},
        {"getFriendRecordNotActive", [] { net()->requestData("getFriendRecordNotActive"); }},
        {"getFriendGoldCoinRecord", [] { net()->requestData("getFriendGoldCoinRecord"); }},
        {"cancelAccount", [] { net()->requestData("cancelAccount"); }},
        {"saveUserCataLevel", [] { net()->saveUserCataLevel("caimi", 3); }},
        {"saveUserCataAllPass", [] { net()->saveUserCataAllPass("caimi", 30); }},
        {"saveUserAllPass", [] { net()->saveUserAllPass(1, 200); }},
        {"saveGoldCoin", [] { net()->saveGoldCoin({}); }},
        {"saveSignin", [] { net()->saveSignin("20260101", 1); }},
        {"applyCash", [] { net()->applyCash({}); }},
        {"saveInvitation", [] { net()->saveInvitation("888"); }},
        {"saveUserFeedBack", [] { net()->saveUserFeedBack("", "0123456789"); }},
        {"loadNetImage#1024#7", [] { net()->loadNetImage("http://img.example/1024.png", 1024, 7); }},
        {"loadNetFile#qoz/#a.png", [] { net()->loadNetFile(PICTURE_BASE_URL, "qoz/", "a.png"); }},
    };
    return table;
}

// Two separate recorders are installed, one for answers and one for file downloads, so a test can
// tell which of the two channels a call came through.
class RoutingTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        net()->setDelegate(&listener);
        net()->setFileLoadDelegate(&fileListener);
    }

    // Sends the tag's request and answers it.
    void round(const std::string& tag, const std::string& body, long status = 200) {
        senders().at(tag)();
        answer(tag, body, status);
    }
    // The count taken before sending is the index the new request will get, which lets a tag be
    // failed again after earlier requests with the same tag. The wait is needed because the
    // request reaches the fake transport asynchronously. A failed ASSERT here leaves this helper
    // but not the calling test.
    void roundFailing(const std::string& tag) {
        const size_t index = http->arrived();
        senders().at(tag)();
        ASSERT_TRUE(http->waitForRequests(index + 1));
        failIndex(index);
    }
    void clearCalls() {
        listener.calls.clear();
        fileListener.calls.clear();
    }

    // Lists names directly inside a folder under the writable directory, with "" meaning that
    // directory itself. A folder that cannot be opened gives an empty list, the same as an empty
    // folder. Names are sorted because readdir promises no order.
    std::vector<std::string> folderEntries(const std::string& relative) const {
        std::vector<std::string> names;
        if (DIR* d = ::opendir((dir.path() + relative).c_str())) {
            while (dirent* e = ::readdir(d)) {
                std::string name = e->d_name;
                if (name != "." && name != "..") names.push_back(name);
            }
            ::closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

const std::string kVerdict = R"({"code":"success","errMsg":"好"})";

}  // namespace

TEST_F(RoutingTest, EveryTagReachesItsOperation) {
    struct Case {
        std::string tag;
        std::string body;
        Calls calls;
        Calls fileCalls;
    };
    const Case cases[] = {
        {"saveUserInfo", R"({"userinfo":{"goldcoin":5}})", {"completed saveUserInfo"}, {}},
        {"saveUserLevel", R"({"userinfo":{"goldcoin":6}})", {}, {}},
        {"basedata", "{}", {}, {}},
        {"getGoldcoinRecord", R"({"goldcoinlist":[{},{}]})", {"goldcoinRecord 2"}, {}},
        {"getExchangeRecord", R"({"cashlist":[{}]})", {"cashEventRecord 1"}, {}},
        {"getCashNotice", R"({"cashlist":[{"notice_text":"a"}]})", {"noticeRecord 1"}, {}},
        // The ticker hears of notices only when the list counts.
        {"getCashNotice", R"({"cashlist":[{"notice_text":5}]})", {"noticeRecord 0"}, {}},
        {"getCashNotice", R"({"cashlist":[]})", {}, {}},
        {"getCashNotice", R"({"code":"success"})", {}, {}},
        {"getFriendIncome", R"({"friendCount":3})", {"friendIncome 3"}, {}},
        {"getFriendRecord", R"({"friendlist":[{}]})", {"friendList 1 for getFriendRecord"}, {}},
        {"getFriendRecordNotActive",
         R"({"friendlist":[{},{}]})",
         {"friendList 2 for getFriendRecordNotActive"},
         {}},
        {"getFriendGoldCoinRecord", R"({"friendgoldcoinlist":[{}]})", {"friendGoldcoinEventList 1"}, {}},
        {"cancelAccount", kVerdict, {"verdict cancelAccount [success] [好]"}, {}},
        {"applyCash", kVerdict, {"verdict applyCash [success] [好]"}, {}},
        {"saveInvitation", kVerdict, {"verdict saveInvitation [success] [好]"}, {}},
        {"saveUserFeedBack", kVerdict, {"verdict saveUserFeedBack [success] [好]"}, {}},
        {"saveGoldCoin", kVerdict, {}, {}},
        {"saveSignin", kVerdict, {}, {}},
        {"saveUserCataLevel", kVerdict, {}, {}},
        {"saveUserCataAllPass", kVerdict, {}, {}},
        {"saveUserAllPass", kVerdict, {}, {}},
        {"loadNetImage#1024#7", "PNG", {"imageLoad 7"}, {}},
        {"loadNetFile#qoz/#a.png", "PNG", {}, {"fileLoad qoz/ a.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        clearCalls();
        round(c.tag, c.body);
        EXPECT_EQ(listener.calls, c.calls);
        EXPECT_EQ(fileListener.calls, c.fileCalls);
    }
    EXPECT_EQ(P::getUserGoldCoin(), 6);
    EXPECT_TRUE(PubToastUtil::recentTexts().empty());
}

// A JSON answer is parsed without looking at the HTTP status, so valid account data sent with
// status 500 still sets the balance to 77. An HTML page fails at parsing instead, and the outcome
// depends on the tag: an empty verdict, an empty friend list, or no call for the friend coin
// records.
TEST_F(RoutingTest, JsonAnswersAreRoutedWhateverTheStatus) {
    round("saveUserInfo", R"({"userinfo":{"goldcoin":77}})", 500);
    EXPECT_EQ(P::getUserGoldCoin(), 77);
    round("cancelAccount", "<html>404 Not Found</html>", 404);
    round("getFriendRecord", "<html>502</html>", 502);
    round("getFriendGoldCoinRecord", "<html>502</html>", 502);
    EXPECT_EQ(listener.calls, (Calls{"completed saveUserInfo", "verdict cancelAccount [] []",
                                     "friendList 0 for getFriendRecord"}));
}

TEST_F(RoutingTest, RefusedCoinEventShowsTheLongToast) {
    struct Case {
        std::string body;
        std::string toast;  // empty: none
    };
    // A toast needs "code" to be exactly "fail"; other case or a trailing space does not count.
    // With a repeated key the first one decides, so fail followed by success still shows the toast
    // and the reverse does not. A missing, empty or non-text errMsg falls back to the general
    // wording, and one particular message gains a second line about the phone's clock.
    const Case cases[] = {
        {R"({"code":"fail","errMsg":""})", "金币领取失败，请返回首页重试!"},
        {R"({"code":"fail"})", "金币领取失败，请返回首页重试!"},
        {R"({"code":"fail","errMsg":7})", "金币领取失败，请返回首页重试!"},
        {R"({"code":"fail","errMsg":"今日领取已达上限"})", "金币领取失败：今日领取已达上限"},
        {R"({"code":"fail","errMsg":"请求非法"})", "金币领取失败：请求非法\n请确定手机时间是否正正确?"},
        {R"({"code":"fail","code":"success","errMsg":"x"})", "金币领取失败：x"},
        {R"({"code":"success","code":"fail","errMsg":"x"})", ""},
        {R"({"code":"FAIL","errMsg":"x"})", ""},
        {R"({"code":"fail ","errMsg":"x"})", ""},
        {R"({"code":"success"})", ""},
        {"fail", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        PubToastUtil::clearRecent();
        // A known balance is set before each round so that the check at the end of the loop would
        // notice an answer that took coins back or overwrote them.
        P::setUserGoldCoin(500);
        round("saveGoldCoin", c.body);
        auto toasts = PubToastUtil::recentToasts();
        if (c.toast.empty()) {
            EXPECT_TRUE(toasts.empty());
        } else {
            ASSERT_EQ(toasts.size(), 1u);
            EXPECT_EQ(toasts[0].text, c.toast);
            EXPECT_TRUE(toasts[0].longer);
        }
        // The coins the caller added stay until the next account answer.
        EXPECT_EQ(P::getUserGoldCoin(), 500);
    }
    EXPECT_TRUE(listener.calls.empty());
}

// The listener is looked up when the answer is handled, not remembered when the request is sent. A
// screen that replaces another therefore receives answers to requests the earlier screen made.
TEST_F(RoutingTest, AnswerGoesToTheListenerSetWhenItArrives) {
    RecordingListener first, second;
    net()->setDelegate(&first);
    net()->requestData("getFriendIncome");
    net()->setDelegate(&second);
    answer("getFriendIncome", R"({"friendCount":2})");
    EXPECT_TRUE(first.calls.empty());
    EXPECT_EQ(second.calls, Calls{"friendIncome 2"});

    // Withdrawn: the data is still stored, nobody is told.
    net()->requestData("saveUserInfo");
    // Withdrawing the listener between request and answer must not stop the parsing: the balance
    // becomes 42 while the count of calls on the second recorder stays at one.
    net()->setDelegate(nullptr);
    answer("saveUserInfo", R"({"userinfo":{"goldcoin":42}})");
    EXPECT_EQ(P::getUserGoldCoin(), 42);
    EXPECT_EQ(second.calls.size(), 1u);

    // The download listener is apart from the answer listener.
    net()->setDelegate(&first);
    // No download listener is set when the file is requested; the one installed before the answer
    // arrives is still told. The first recorder stays empty although it is the answer listener at
    // that moment, which shows that a file download does not fall back to it.
    net()->setFileLoadDelegate(nullptr);
    net()->loadNetFile(PICTURE_BASE_URL, "q/", "b.png");
    net()->setFileLoadDelegate(&second);
    answer("loadNetFile#q/#b.png", "data");
    EXPECT_EQ(second.calls.back(), "fileLoad q/ b.png");
    EXPECT_TRUE(first.calls.empty());
    EXPECT_EQ(fileText("q/b.png"), "data");

    // A listener that overrides nothing takes every call as a no-op, and the
    // answers' own work still happens around it.
    PubHttpRequestUtilDelegate plain;
    net()->setDelegate(&plain);
    net()->setFileLoadDelegate(&plain);
    round("getFriendRecord", "{}");
    round("applyCash", kVerdict);
    round("loadNetImage#1024#7", "face");
    round("loadNetFile#qoz/#a.png", "pic");
    round("saveUserInfo", R"({"userinfo":{"goldcoin":43}})");
    EXPECT_EQ(P::getUserGoldCoin(), 43);
    EXPECT_EQ(fileText("1024.jpg"), "face");
    EXPECT_EQ(fileText("qoz/a.png"), "pic");
}

TEST_F(RoutingTest, FailedWriteTellsTheWaitingScreenWithEmptyTexts) {
    // These four tags lead to a screen that waits for a verdict, so a lost transfer must still
    // produce one. Empty code and message are how it differs from a verdict sent by the server.
    for (const char* tag : {"applyCash", "saveInvitation", "saveUserFeedBack", "cancelAccount"})
        roundFailing(tag);
    EXPECT_EQ(listener.calls, (Calls{"verdict applyCash [] []", "verdict saveInvitation [] []",
                                     "verdict saveUserFeedBack [] []", "verdict cancelAccount [] []"}));

    // Every other failed transfer is dropped without a word.
    clearCalls();
    P::setUserGoldCoin(9);
    // loadNetFile is not in this list because a lost file download is reported to the download
    // listener, as the quiz file test below shows. The balance of 9 set beforehand would reveal a
    // failed account or coin request that touched the stored coins.
    for (const char* tag :
         {"saveUserInfo", "saveUserLevel", "basedata", "getGoldcoinRecord", "getExchangeRecord",
          "getCashNotice", "getFriendIncome", "getFriendRecord", "getFriendGoldCoinRecord", "saveGoldCoin",
          "saveSignin", "saveUserCataLevel", "loadNetImage#1024#7"})
        roundFailing(tag);
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_TRUE(PubToastUtil::recentTexts().empty());
    EXPECT_EQ(P::getUserGoldCoin(), 9);
}

TEST_F(RoutingTest, HeadImageIsStoredOnlyFromACompleteSuccessfulTransfer) {
    const std::string picture(2048, 'p');
    round("loadNetImage#1024#7", picture);
    // The file is named after the id passed to loadNetImage, with a fixed .jpg ending, whatever
    // the address ends in: 1024.png is stored as 1024.jpg.
    EXPECT_EQ(fileText("1024.jpg"), picture);
    EXPECT_EQ(listener.calls, Calls{"imageLoad 7"});

    // An error page or a lost transfer leaves the picture as it was, and says nothing.
    clearCalls();
    // Unlike JSON answers, a picture depends on the status. The 404 and 302 rounds both deliver a
    // body, and that body must not replace the stored picture.
    round("loadNetImage#1024#7", "<html>Not Found</html>", 404);
    round("loadNetImage#1024#7", "redirect", 302);
    roundFailing("loadNetImage#1024#7");
    EXPECT_EQ(fileText("1024.jpg"), picture);
    EXPECT_TRUE(listener.calls.empty());

    // A second download replaces the first; no temporary file is left behind.
    round("loadNetImage#1024#7", "newer");
    EXPECT_EQ(fileText("1024.jpg"), "newer");
    // Listing the whole writable folder, rather than looking for one file, is what would expose a
    // leftover temporary file under any name.
    EXPECT_EQ(folderEntries(""), (std::vector<std::string>{"1024.jpg"}));
}

TEST_F(RoutingTest, HeadImageAddressMustBeAWebAddress) {
    for (const char* url : {"file:///etc/passwd", "ftp://x/a.png", "javascript:alert(1)", "/sdcard/a.png",
                            "http://", "httpx://a"})
        net()->loadNetImage(url, 5, 1);
    // The accepted address is sent last, so finding it as request 0 with a total of one shows that
    // none of the refused addresses reached the transport. Its capital letters show that the
    // scheme is compared without regard to case, while the address itself is passed on unchanged.
    net()->loadNetImage("HTTPS://img.example/5.png", 5, 1);
    ASSERT_TRUE(http->waitForRequests(1));
    EXPECT_EQ(http->arrived(), 1u);
    EXPECT_EQ(http->request(0).url, "HTTPS://img.example/5.png");
    EXPECT_TRUE(logged(engine::LogLevel::Warn, "not an http(s) address"));
}

TEST_F(RoutingTest, QuizFileIsStoredUnderItsFolderAndTheListenerToldEitherWay) {
    net()->loadNetFile(PICTURE_BASE_URL, "qoz/pic/", "a.png");
    answer("loadNetFile#qoz/pic/#a.png", "first");
    EXPECT_EQ(fileText("qoz/pic/a.png"), "first");

    // Failed or refused by status: the listener hears the same, the stored file stays.
    net()->loadNetFile(PICTURE_BASE_URL, "qoz/pic/", "a.png");
    answer("loadNetFile#qoz/pic/#a.png", "<html>gone</html>", 404);
    // Requests with this same tag have already been made, so the one to fail is picked by its
    // index.
    const size_t index = http->arrived();
    net()->loadNetFile(PICTURE_BASE_URL, "qoz/pic/", "a.png");
    ASSERT_TRUE(http->waitForRequests(index + 1));
    failIndex(index);
    net()->loadNetFile(PICTURE_BASE_URL, "qoz/song/", "b.mp3");
    answer("loadNetFile#qoz/song/#b.mp3", "", 500);
    EXPECT_EQ(fileText("qoz/pic/a.png"), "first");
    EXPECT_FALSE(fileExists("qoz/song/b.mp3"));
    // One call per download, in order: stored, refused with 404, lost, and refused with 500. The
    // call carries just folder and name, so a listener has to look for the file itself to learn
    // whether the download worked.
    EXPECT_EQ(fileListener.calls, (Calls{"fileLoad qoz/pic/ a.png", "fileLoad qoz/pic/ a.png",
                                         "fileLoad qoz/pic/ a.png", "fileLoad qoz/song/ b.mp3"}));

    // A folder without a trailing separator is joined to the file name.
    net()->loadNetFile(PICTURE_BASE_URL, "pic", "a.png");
    answer("loadNetFile#pic#a.png", "joined");
    EXPECT_EQ(fileText("pica.png"), "joined");
    // Folder "pic" and file "a.png" are joined as plain text to "pica.png", yet the directory
    // "pic" is still created beside it.
    EXPECT_TRUE(engine::FileUtils::getInstance()->isDirectoryExist(dir.path() + "pic"));

    // An empty body is an empty file.
    net()->loadNetFile(PICTURE_BASE_URL, "", "empty.png");
    // An empty folder leaves an empty middle part in the tag, hence the two adjacent separators.
    // This must still count as a complete tag.
    answer("loadNetFile##empty.png", "");
    EXPECT_TRUE(fileExists("empty.png"));
    // The failed and refused downloads into this folder leave no partial file behind.
    EXPECT_EQ(folderEntries("qoz/pic"), (std::vector<std::string>{"a.png"}));
}

TEST_F(RoutingTest, QuizFilePathThatWouldLeaveTheWritableFolderIsRefused) {
    struct Case {
        std::string folder, file;
    };
    // The check has to look at folder and file together: ".." and "/x.png" climb only once joined.
    // Backslashes count as separators, and absolute paths are refused in either part. A "#" is
    // refused because it separates the parts of the tag. The explicit length 6 keeps the zero byte
    // inside the last name, which a plain literal would cut to "a".
    const Case cases[] = {
        {"../", "x.png"},        {"qoz/../../", "x.png"},
        {"qoz/", "../../x.png"}, {"..", "/x.png"},
        {"/tmp/", "x.png"},      {"", "/etc/x.png"},
        {"qoz\\..\\", "x.png"},  {"qoz/", "a#b.png"},
        {"q#z/", "x.png"},       {"qoz/", std::string("a\0.png", 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder + "|" + c.file);
        fileListener.calls.clear();
        // Without emptying the log, the warning of an earlier case would satisfy the check for
        // this one.
        logLines.clear();
        net()->loadNetFile(PICTURE_BASE_URL, c.folder, c.file);
        EXPECT_TRUE(logged(engine::LogLevel::Warn, "download refused"));
        // Told on a later frame, as after a failed transfer.
        EXPECT_TRUE(fileListener.calls.empty());
        // The notice is delivered by running one frame, so a caller is not called back from inside
        // its own loadNetFile call.
        testsupport::frame();
        EXPECT_EQ(fileListener.calls, Calls{"fileLoad " + c.folder + " " + c.file});
    }
    EXPECT_EQ(http->arrived(), 0u);
    // The refusal comes before any directory is created, so not even "qoz" exists at this point.
    EXPECT_TRUE(folderEntries("").empty());

    // Dots that do not climb are fine.
    net()->loadNetFile(PICTURE_BASE_URL, "qoz/..a/", "b..png");
    answer("loadNetFile#qoz/..a/#b..png", "ok");
    EXPECT_EQ(fileText("qoz/..a/b..png"), "ok");
}

TEST_F(RoutingTest, DownloadAnswerWithoutItsRequestStoresNothing) {
    // Where a download goes travels with its request; its tag only names it.
    // An answer routed by the tag alone, of whatever shape, writes nothing
    // and tells no one.
    std::vector<char> body = {'x'};
    for (const char* tag :
         {"loadNetImage#1025#8", "friend-loadNetImage#1025#8", "loadNetFile#qoz/#b.png",
          "quiz-loadNetFile#qoz/#b.png", "loadNetFile#a#b#c", "loadNetImage#12", "xloadNetImage#../up#3"})
        net()->jsonDataParse(tag, body);
    EXPECT_TRUE(fileListener.calls.empty());
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(dir.path() + "../up.jpg"));
    EXPECT_TRUE(folderEntries("").empty());
}

TEST_F(RoutingTest, PlayersHeadImageIsStoredOnlyFromASuccessfulTransfer) {
    RecordingLoginListener login;
    PubWXLoginAdapter::getInstance()->setDelegate(&login);
    // Builds a finished response by hand and passes it straight to the completion handler, so the
    // success flag and the status can be set independently of each other and no transport is
    // involved.
    auto complete = [](bool succeed, long status, const std::string& body) {
        auto request = engine::HttpRequest::create();
        request->setTag("createWeiXinUserHeadImage");
        auto response = std::make_shared<engine::HttpResponse>(request);
        response->setSucceed(succeed);
        response->setResponseCode(status);
        response->setResponseData(std::vector<char>(body.begin(), body.end()));
        net()->onHttpRequestCompleted(nullptr, response);
    };
    complete(true, 200, "JPEG-1");
    EXPECT_EQ(fileText("user_head_image.jpg"), "JPEG-1");
    // The login adapter passes on that the picture is stored, and only then.
    EXPECT_EQ(login.calls, Calls{"headImage"});
    // Each of these fails one condition: the first transfer completed but was refused by status,
    // the second broke off with part of the body received. Either would damage the stored picture
    // if its body were written.
    complete(true, 403, "<html>denied</html>");
    complete(false, 0, "JPEG-");
    EXPECT_EQ(fileText("user_head_image.jpg"), "JPEG-1");
    // A null response must be ignored without a crash or a call to any listener.
    net()->onHttpRequestCompleted(nullptr, nullptr);
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_EQ(login.calls, Calls{"headImage"});
    // The adapter is a shared instance that outlives this test, while the recorder is a local
    // variable, so it has to be detached before it goes out of scope.
    PubWXLoginAdapter::getInstance()->setDelegate(nullptr);
}
