/*
 * Runs the HTTP client over real sockets against a server started on the loopback interface. The
 * fixture registers canned handlers, starts the server, and gives the tests roundTrip, which sends
 * a request through HttpClient and pumps the main thread until the callback delivers a response.
 * The tests then look at the two separate results, whether the transfer completed and which status
 * code came back. The TLS test at the end uses no fixture and drives a CurlTransport directly,
 * with a certificate generated on the spot.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>

#include "engine/base/MainThread.h"
#include "engine/platform/CurlTransport.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Settings.h"
#include "support/LoopbackServer.h"
#include "support/ScriptedHttp.h"
#include "support/TempDir.h"

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;

namespace {

// A port nothing listens on: bound once to learn a free number, then closed.
int refusedPort() {
    // The address is zero-initialised, so bind asks for port 0 and the kernel picks a free one;
    // getsockname is what reveals the number. Nothing reserves the port after close, so callers
    // use it at once.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

class CurlTransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::markMainThread();
        engine::FileUtils::getInstance()->setWritablePath(dir.path());
        auto& s = server.server();
        s.Get("/mervabase/basedata/", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("{\"app\":\"" + req.get_param_value("app") + "\",\"v\":\"" +
                                req.get_param_value("version_number") + "\"}",
                            "application/json");
        });
        s.Post("/mervabase/saveGoldCoin/", [](const httplib::Request& req, httplib::Response& res) {
            std::string echo = req.body + std::string("\0end", 4);
            res.set_content(echo, "application/octet-stream");
        });
        // Holds the reply for up to five seconds or until TearDown sets released. The timeout test
        // demands an answer in under four, so a pass there cannot come from the late reply.
        s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(slowMutex);
            slowRelease.wait_for(lock, std::chrono::seconds(5), [&] { return released; });
            res.set_content("late", "text/plain");
        });
        ASSERT_TRUE(server.start());
    }
    // The flag is set under the mutex so a handler cannot check it, miss the notification and then
    // sleep on. Waking the handler first lets the client and server shut down without sitting out
    // the remaining wait.
    void TearDown() override {
        {
            std::lock_guard<std::mutex> lock(slowMutex);
            released = true;
        }
        slowRelease.notify_all();
        HttpClient::destroyInstance();
        engine::Settings::destroyInstance();
    }

    // Sends one request, queued or immediate, and blocks by pumping the main thread until the
    // callback has stored the response. Returns null if none arrives within 20 seconds, so callers
    // assert the pointer before reading it.
    std::shared_ptr<HttpResponse> roundTrip(const std::string& url,
                                            HttpRequest::Type type = HttpRequest::Type::GET,
                                            const std::string& body = "", bool immediate = false) {
        std::shared_ptr<HttpResponse> result;
        auto r = HttpRequest::create();
        r->setUrl(url);
        r->setRequestType(type);
        r->setRequestData(body);
        r->setTag("t");
        r->setResponseCallback(
            [&](HttpClient*, std::shared_ptr<HttpResponse> response) { result = response; });
        if (immediate) {
            HttpClient::getInstance()->sendImmediate(r);
        } else {
            HttpClient::getInstance()->send(r);
        }
        testsupport::pumpMainThreadUntil([&] { return result != nullptr; }, std::chrono::seconds(20));
        return result;
    }

    testsupport::TempDir dir;
    testsupport::LoopbackServer server;
    std::mutex slowMutex;
    std::condition_variable slowRelease;
    bool released = false;
};

// The proxy variable points at a port that refuses connections, so a request that obeyed it would
// fail instead of returning 200. Both send paths are checked, and the echoed app and
// version_number show that the query string arrived intact.
TEST_F(CurlTransportTest, GetWithAQueryReachesTheServer) {
    // A proxy in the environment must not divert the game's requests.
    setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(refusedPort())).c_str(), 1);
    for (bool immediate : {false, true}) {
        SCOPED_TRACE(immediate ? "immediate" : "queued");
        auto r = roundTrip(server.url("/mervabase/basedata/?app=501&version_number=1.0.0"),
                           HttpRequest::Type::GET, "", immediate);
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->isSucceed()) << r->getErrorBuffer();
        EXPECT_EQ(r->getResponseCode(), 200);
        EXPECT_EQ(r->getResponseDataString(), "{\"app\":\"501\",\"v\":\"1.0.0\"}");
    }
}

// The body is 41 characters plus 2000 of padding, and the server appends four bytes that begin
// with a NUL, so 2045 bytes must come back. The explicit length 4 matters: built from the bare
// literal, the string would end at the NUL and be empty.
TEST_F(CurlTransportTest, PostCarriesItsBodyBytesBothWays) {
    // Over a kilobyte, where curl would otherwise wait for 100-continue.
    std::string body = "&uuid=u1&goldcoin=90&event_name=%E6%88%90" + std::string(2000, 'x');
    auto r = roundTrip(server.url("/mervabase/saveGoldCoin/"), HttpRequest::Type::POST, body);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->isSucceed()) << r->getErrorBuffer();
    EXPECT_EQ(r->getResponseDataString(), body + std::string("\0end", 4));
}

// isSucceed speaks for the transfer, not for the HTTP status. Callers that care about a 404 have
// to look at getResponseCode as well.
TEST_F(CurlTransportTest, NotFoundStillCountsAsACompletedTransfer) {
    auto r = roundTrip(server.url("/mervabase/nothing/"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->isSucceed());
    EXPECT_EQ(r->getResponseCode(), 404);
}

TEST_F(CurlTransportTest, RefusedConnectionIsAFailedTransfer) {
    auto r = roundTrip("http://127.0.0.1:" + std::to_string(refusedPort()) + "/mervabase/basedata/");
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->isSucceed());
    EXPECT_FALSE(r->getErrorBuffer().empty());
}

// The limit is 300 milliseconds and is set before the test first touches the client, which the
// previous TearDown destroyed. The cast at the end also proves that the client's transport is a
// CurlTransport and that it took the value over.
TEST_F(CurlTransportTest, TransferTimeoutComesFromTheSettings) {
    engine::Settings::getInstance()->set(engine::CurlTransport::kTimeoutSetting, "300");
    auto start = std::chrono::steady_clock::now();
    auto r = roundTrip(server.url("/slow"));
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->isSucceed());
    // The first letter is left out so that both "Timed out" and "timed out" match.
    EXPECT_NE(r->getErrorBuffer().find("imed out"), std::string::npos) << r->getErrorBuffer();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    auto curl = std::dynamic_pointer_cast<engine::CurlTransport>(HttpClient::getInstance()->getTransport());
    ASSERT_TRUE(curl);
    EXPECT_EQ(curl->options().timeoutMs, 300);
}

// The file is really written first, so the empty response shows that the file scheme was refused
// and not that the file was missing.
TEST_F(CurlTransportTest, OnlyWebAddressesAreFetched) {
    engine::FileUtils::getInstance()->writeStringToFile("local secret", dir.path() + "private.txt");
    auto r = roundTrip("file://" + dir.path() + "private.txt");
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->isSucceed());
    EXPECT_TRUE(r->getResponseData().empty());
}

}  // namespace

namespace {

// TLS against a certificate made for the test: refused as untrusted, accepted
// once the development CA-file setting names it.
TEST(CurlTransportTls, VerifiesCertificatesAndTakesACaFileFromTheSettings) {
    engine::markMainThread();
    testsupport::TempDir dir;
    std::string key = dir.path() + "key.pem", cert = dir.path() + "cert.pem";
    // The certificate is self-signed, so it can serve as its own CA file in the second case below.
    // The address is listed as a subjectAltName because clients check an IP host against that
    // entry, and -nodes leaves the key without a passphrase.
    std::string command =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
        " -addext subjectAltName=IP:127.0.0.1 -keyout " +
        key + " -out " + cert + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "openssl could not make a certificate";
    testsupport::LoopbackServer server(std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str()),
                                       "https");
    server.server().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("hello", "text/plain");
    });
    ASSERT_TRUE(server.start());

    struct Case {
        const char* name;
        std::string caFile;
        bool succeed;
    };
    // Both cases fetch the same page from the same server; the CA file is the one difference, so
    // it alone decides the outcome.
    Case cases[] = {{"system trust only", "", false}, {"development CA file", cert, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::CurlTransport::Options options;
        options.caFile = c.caFile;
        // Built from its options directly, so this test needs neither HttpClient nor a pumped main
        // thread. The join below guarantees that the response is complete before it is read.
        engine::CurlTransport transport(options);
        auto request = HttpRequest::create();
        request->setUrl(server.url("/hello"));
        HttpResponse response(request);
        // On a thread of its own, so its connection closes with it and the server can stop at once.
        std::thread([&] { transport.perform(*request, response); }).join();
        EXPECT_EQ(response.isSucceed(), c.succeed) << response.getErrorBuffer();
        // A refused certificate must also leave the body empty, not just mark the transfer as
        // failed.
        EXPECT_EQ(response.getResponseDataString(), c.succeed ? "hello" : "");
    }
}

}  // namespace
