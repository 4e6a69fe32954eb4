#include <gtest/gtest.h>

#include <thread>

#include "engine/base/MainThread.h"
#include "engine/platform/HttpClient.h"
#include "support/ScriptedHttp.h"

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using testsupport::pumpMainThreadUntil;

namespace {

// A copy of what the callback saw, taken while it runs, so it can be checked later without the
// response. The thread and drain flags have to be read at that moment, as they say nothing
// afterwards.
struct Completion {
    std::string tag;
    bool succeed = false;
    long status = 0;
    std::string body;
    std::string error;
    bool onMainThread = false;
    bool duringDrain = false;
    HttpClient* client = nullptr;
};

class HttpClientTest : public ::testing::Test {
protected:
    // The calling thread is declared the main one, and the scripted transport is installed before
    // a test first asks for the client.
    void SetUp() override {
        engine::markMainThread();
        http = testsupport::ScriptedHttp::install();
    }
    // The client goes before the fixture's members do, as the callbacks made by request() hold a
    // pointer to this fixture.
    void TearDown() override { HttpClient::destroyInstance(); }

    // The tag ends up in the URL path and also identifies the request in the transport and in the
    // completion list. The body is passed with its length, so zero bytes in it survive.
    std::shared_ptr<HttpRequest> request(const std::string& tag,
                                         HttpRequest::Type type = HttpRequest::Type::GET,
                                         const std::string& body = "") {
        auto r = HttpRequest::create();
        r->setUrl("http://127.0.0.1:6001/mervabase/" + tag + "/?app=501");
        r->setRequestType(type);
        if (!body.empty()) r->setRequestData(body.data(), body.size());
        r->setTag(tag);
        r->setResponseCallback([this](HttpClient* client, std::shared_ptr<HttpResponse> response) {
            Completion c;
            c.tag = response->getHttpRequest()->getTag();
            c.succeed = response->isSucceed();
            c.status = response->getResponseCode();
            c.body = response->getResponseDataString();
            c.error = response->getErrorBuffer();
            c.onMainThread = engine::isMainThread();
            c.duringDrain = testsupport::isPumpingMainThread();
            c.client = client;
            done.push_back(c);
        });
        return r;
    }

    std::vector<std::string> doneTags() const {
        std::vector<std::string> tags;
        for (auto& c : done) tags.push_back(c.tag);
        return tags;
    }

    // Completions run inside this wait, on the calling thread. It is met by n or more entries, so
    // tests that care about the exact number compare the tags as well.
    bool waitDone(size_t n) {
        return pumpMainThreadUntil([&] { return done.size() >= n; });
    }

    std::shared_ptr<testsupport::ScriptedHttp> http;
    std::vector<Completion> done;
};

TEST_F(HttpClientTest, QueuedRequestsLeaveOneAfterAnotherAndCompleteInOrder) {
    auto* client = HttpClient::getInstance();
    for (auto tag : {"saveUserInfo", "saveGoldCoin", "getCashNotice"}) client->send(request(tag));

    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(http->waitForRequests(i + 1));
        // The next queued request only leaves once this one is answered.
        EXPECT_EQ(http->arrived(), i + 1);
        // The index is the order of arrival at the transport. Answering request i is what allows
        // request i + 1 to leave.
        http->respond(i, 200, "{\"code\":\"success\"}");
        ASSERT_TRUE(waitDone(i + 1));
    }
    EXPECT_EQ(doneTags(), (std::vector<std::string>{"saveUserInfo", "saveGoldCoin", "getCashNotice"}));
    EXPECT_EQ(http->request(1).tag, "saveGoldCoin");
}

TEST_F(HttpClientTest, ImmediateRequestOvertakesTheQueue) {
    auto* client = HttpClient::getInstance();
    client->send(request("saveUserInfo"));
    client->send(request("saveGoldCoin"));
    client->sendImmediate(request("basedata"));
    // The two that arrive are saveUserInfo and basedata. saveGoldCoin stays queued behind the
    // unanswered saveUserInfo, and replies go by tag because either of the two may arrive first.
    ASSERT_TRUE(http->waitForRequests(2));

    http->respondTo("basedata", 200, "{}");
    ASSERT_TRUE(waitDone(1));
    EXPECT_EQ(doneTags(), std::vector<std::string>{"basedata"});

    http->respondTo("saveUserInfo", 200, "{}");
    // This request leaves only after saveUserInfo is answered, so it may still be on its way when
    // its reply is given.
    http->respondTo("saveGoldCoin", 200, "{}");
    ASSERT_TRUE(waitDone(3));
    EXPECT_EQ(doneTags(), (std::vector<std::string>{"basedata", "saveUserInfo", "saveGoldCoin"}));
    // The transport can tell the queue thread from a request's own thread.
    for (const auto& r : http->requests()) EXPECT_EQ(r.queued, r.tag != "basedata") << r.tag;
}

TEST_F(HttpClientTest, ImmediateRequestsRunSideBySideAndCompleteInTheOrderAnswered) {
    auto* client = HttpClient::getInstance();
    client->sendImmediate(request("loadNetFile#a/#1.png"));
    client->sendImmediate(request("loadNetFile#a/#2.png"));
    ASSERT_TRUE(http->waitForRequests(2));
    http->respondTo("loadNetFile#a/#2.png", 200, "2");
    // Waiting for the first completion before answering the other request fixes the order that is
    // compared below.
    ASSERT_TRUE(waitDone(1));
    http->respondTo("loadNetFile#a/#1.png", 200, "1");
    ASSERT_TRUE(waitDone(2));
    EXPECT_EQ(doneTags(), (std::vector<std::string>{"loadNetFile#a/#2.png", "loadNetFile#a/#1.png"}));
}

TEST_F(HttpClientTest, CompletionsRunOnlyOnTheMainThreadWhenItDrainsItsQueue) {
    auto* client = HttpClient::getInstance();
    client->send(request("saveUserInfo"));
    client->sendImmediate(request("basedata"));
    http->setResponder(
        [](const testsupport::ScriptedHttp::Request&) { return testsupport::ScriptedHttp::Reply{}; });
    // Both transfers end on worker threads; nothing reaches the game until the queue is drained.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (http->arrived() < 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    // The loop above only yields and never drains the main queue, so no callback can have run yet,
    // even though both requests have reached the transport.
    EXPECT_TRUE(done.empty());
    ASSERT_TRUE(waitDone(2));
    for (auto& c : done) {
        SCOPED_TRACE(c.tag);
        EXPECT_TRUE(c.onMainThread);
        EXPECT_TRUE(c.duringDrain);
        EXPECT_EQ(c.client, client);
    }
}

TEST_F(HttpClientTest, ResponseCarriesStatusBodyBytesAndRequest) {
    auto* client = HttpClient::getInstance();
    // The explicit length keeps the zero byte and the "x" after it: 7 + 6 characters of text, then
    // 2 more. Without it the string would end at the zero byte.
    std::string postBody("&uuid=u&name=\0x", 15);
    client->send(request("saveGoldCoin", HttpRequest::Type::POST, postBody));
    client->send(request("getFriendRecord"));
    ASSERT_TRUE(http->waitForRequests(1));
    auto seen = http->request(0);
    EXPECT_TRUE(seen.isPost());
    EXPECT_EQ(seen.body, postBody);
    EXPECT_EQ(seen.url, "http://127.0.0.1:6001/mervabase/saveGoldCoin/?app=501");
    std::string withNul("{\"a\":1}\0tail", 12);
    http->respond(0, 200, withNul);
    // The second request shows up only now, since it was queued behind the one just answered.
    ASSERT_TRUE(http->waitForRequests(2));
    EXPECT_FALSE(http->request(1).isPost());
    http->respond(1, 404, "<html>not found</html>");
    ASSERT_TRUE(waitDone(2));

    EXPECT_TRUE(done[0].succeed);
    EXPECT_EQ(done[0].status, 200);
    EXPECT_EQ(done[0].body, withNul);
    EXPECT_EQ(done[0].body.size(), 12u);
    // An error page still counts as a completed transfer.
    EXPECT_TRUE(done[1].succeed);
    EXPECT_EQ(done[1].status, 404);
}

TEST_F(HttpClientTest, FailedTransferReportsNotSucceededWithItsError) {
    auto* client = HttpClient::getInstance();
    client->send(request("saveSignin"));
    client->sendImmediate(request("getWeiXinAccessToken"));
    ASSERT_TRUE(http->waitForRequests(2));
    // One request came through the queue and one directly. Both fail the same way, so their order
    // of arrival does not matter here.
    for (size_t i = 0; i < 2; ++i) http->fail(i, "Connection refused");
    ASSERT_TRUE(waitDone(2));
    for (auto& c : done) {
        SCOPED_TRACE(c.tag);
        EXPECT_FALSE(c.succeed);
        EXPECT_EQ(c.error, "Connection refused");
        EXPECT_TRUE(c.body.empty());
    }
}

TEST_F(HttpClientTest, RequestWithoutCallbackAndANullRequestAreHarmless) {
    auto* client = HttpClient::getInstance();
    // A null request is dropped without reaching the transport, so the first arrival below is
    // "silent".
    client->send(nullptr);
    client->sendImmediate(nullptr);
    auto silent = HttpRequest::create();
    silent->setTag("silent");
    client->send(silent);
    client->send(request("after"));
    ASSERT_TRUE(http->waitForRequests(1));
    http->respond(0, 200, "");
    // The arrival of "after" shows that the queue moves on past a request that has no callback to
    // run.
    ASSERT_TRUE(http->waitForRequests(2));
    http->respond(1, 200, "");
    ASSERT_TRUE(waitDone(1));
    EXPECT_EQ(doneTags(), std::vector<std::string>{"after"});
}

}  // namespace

namespace {

// What a headless run waits on: every request counts until its completion has run,
// also one failed, one dropped by its callback's owner, and one started inside a completion.
TEST_F(HttpClientTest, RequestsCountAsInFlightUntilTheirCompletionHasRun) {
    auto* client = HttpClient::getInstance();
    EXPECT_EQ(client->requestsInFlight(), 0u);
    client->send(request("saveUserInfo"));
    client->sendImmediate(request("basedata"));
    EXPECT_EQ(client->requestsInFlight(), 2u);

    ASSERT_TRUE(http->waitForRequests(2));
    // Either request can arrive first, so the index is looked up. With basedata at 0 the other one
    // is 1 - 0 = 1, and the reverse.
    const size_t basedata = http->requests()[0].tag == "basedata" ? 0 : 1;
    http->fail(basedata);
    ASSERT_TRUE(waitDone(1));
    // The count fell from 2 to 1 when the failed request's callback had run; failure releases a
    // request just as success does.
    EXPECT_EQ(client->requestsInFlight(), 1u);

    http->respond(1 - basedata, 200, "{}");
    ASSERT_TRUE(waitDone(2));
    EXPECT_EQ(client->requestsInFlight(), 0u);

    // An account answer starts the next request from its completion.
    auto account = request("saveUserInfo");
    size_t duringCompletion = 0;
    // Replaces the recording callback. The outer request still counts while its callback runs, so
    // with the new one the count is 2, and it never touches 0 between the two.
    account->setResponseCallback([&](HttpClient* c, std::shared_ptr<HttpResponse>) {
        c->send(request("getCashNotice"));
        duringCompletion = c->requestsInFlight();
        // A blank entry, so that waitDone(3) can notice this callback too.
        done.push_back({});
    });
    client->send(account);
    ASSERT_TRUE(http->waitForRequests(3));
    http->respond(2, 200, "{}");
    ASSERT_TRUE(waitDone(3));
    EXPECT_EQ(duringCompletion, 2u);
    EXPECT_EQ(client->requestsInFlight(), 1u);

    // Answers the follow-up request at once, so no reply by index is needed for it.
    http->setResponder([](const testsupport::ScriptedHttp::Request&) {
        return testsupport::ScriptedHttp::Reply{true, 200, "{}", ""};
    });
    ASSERT_TRUE(pumpMainThreadUntil([&] { return client->requestsInFlight() == 0; }));
    // basedata, the first saveUserInfo, the blank entry and getCashNotice.
    EXPECT_EQ(done.size(), 4u);
}

}  // namespace

namespace {

// At exit the host destroys the client while transfers are under way: they
// are cancelled, the client's threads are gone when destroyInstance returns
// (they let go of the transport), and what they bring back is dropped.
TEST_F(HttpClientTest, DestroyingTheClientCancelsItsTransfersJoinsItsThreadsAndDropsTheAnswers) {
    auto* client = HttpClient::getInstance();
    client->send(request("saveUserInfo"));
    client->send(request("getCashNotice"));  // still queued: never sent
    client->sendImmediate(request("basedata"));
    client->sendImmediate(request("loadNetFile#a/#1.png"));
    ASSERT_TRUE(http->waitForRequests(3));

    HttpClient::destroyInstance();
    // The cancelled transfers' completions wait in the main-thread queue and hold the client's state.
    engine::drainMainThreadQueue();
    EXPECT_EQ(http.use_count(), 1);
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(http->arrived(), 3u);
    EXPECT_EQ(http->unanswered(), 0u);
}

}  // namespace
