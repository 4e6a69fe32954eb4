// The game against a backend of the test's own that answers each kind of
// request with each bad answer it can give: empty, cut off, keys of the wrong
// kind, huge, nested without end, not UTF-8, reset, never finishing. Real HTTP
// through libcurl on loopback. Nothing may crash, nothing wrong may be stored,
// and the good answer that follows must be taken.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/AppConstants.h"
#include "core/HostActivityBridge.h"
#include "core/PubUserDefaultUtil.h"
#include "data/DataConstants.h"
#include "data/PubDBDataAccess.h"
#include "engine/platform/CurlTransport.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UserDefault.h"
#include "net/PubHttpRequestUtil.h"
#include "net/RecordingListener.h"
#include "support/EngineHarness.h"
#include "support/FakeHost.h"
#include "support/FixtureDb.h"
#include "support/ScriptedHttp.h"
#include "support/TempDir.h"

using P = PubUserDefaultUtil;

namespace {

enum class Bad { None, Empty, Truncated, Mistyped, Huge, DeepNesting, NotUtf8, Reset, NeverFinishing };

const char* nameOf(Bad bad) {
    switch (bad) {
        case Bad::None: return "good";
        case Bad::Empty: return "empty";
        case Bad::Truncated: return "truncated";
        case Bad::Mistyped: return "mistyped";
        case Bad::Huge: return "huge";
        case Bad::DeepNesting: return "deeply nested";
        case Bad::NotUtf8: return "not UTF-8";
        case Bad::Reset: return "reset";
        case Bad::NeverFinishing: return "never finishing";
    }
    return "?";
}

// What a path holding this part answers: the good body and the body with keys of the wrong kind.
struct Answers {
    std::string good;
    std::string mistyped;
    std::string notUtf8;
};

// An HTTP server on loopback, one thread per connection, that gives the next
// planned bad answer to the next request and good answers after it.
class HostileBackend {
public:
    explicit HostileBackend(std::map<std::string, Answers> byPath) : byPath_(std::move(byPath)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        ::listen(listener_, 64);
        acceptor_ = std::thread([this] { acceptAll(); });
    }
    ~HostileBackend() {
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        acceptor_.join();
        ::close(listener_);
        for (auto& t : connections_) t.join();
    }
    int port() const { return port_; }
    void plan(Bad bad) {
        std::lock_guard<std::mutex> lock(mutex_);
        plan_.push_back(bad);
    }

private:
    void acceptAll() {
        while (!stopping_) {
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) return;
            connections_.emplace_back([this, fd] { serve(fd); });
        }
    }

    static void sendAll(int fd, const std::string& bytes) {
        for (size_t at = 0; at < bytes.size();) {
            const ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return;
            at += static_cast<size_t>(n);
        }
    }
    static std::string head(size_t length) {
        return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
               std::to_string(length) + "\r\n\r\n";
    }

    void serve(int fd) {
        std::string request;
        char buffer[4096];
        size_t headEnd = std::string::npos;
        while ((headEnd = request.find("\r\n\r\n")) == std::string::npos) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return (void)::close(fd);
            request.append(buffer, static_cast<size_t>(n));
        }
        size_t bodyLength = 0;
        const size_t at = request.find("Content-Length: ");
        if (at != std::string::npos && at < headEnd) bodyLength = std::stoul(request.substr(at + 16));
        while (request.size() < headEnd + 4 + bodyLength) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, static_cast<size_t>(n));
        }
        const size_t pathStart = request.find(' ') + 1;
        const std::string path = request.substr(pathStart, request.find_first_of("? ", pathStart) - pathStart);
        Answers answers;
        for (const auto& [prefix, a] : byPath_)
            if (path.find(prefix) != std::string::npos) answers = a;
        Bad bad = Bad::None;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!plan_.empty()) {
                bad = plan_.front();
                plan_.pop_front();
            }
        }
        std::string body;
        switch (bad) {
            case Bad::None: body = answers.good; break;
            case Bad::Empty: break;
            case Bad::Mistyped: body = answers.mistyped; break;
            case Bad::NotUtf8: body = answers.notUtf8; break;
            case Bad::Huge: body = "{\"pad\":\"" + std::string(4 << 20, 'x') + "\"}"; break;
            case Bad::DeepNesting: body = "{\"list\":" + std::string(200000, '['); break;
            case Bad::Truncated:
                sendAll(fd, head(answers.good.size() + 100) + answers.good.substr(0, answers.good.size() / 2));
                ::close(fd);
                return;
            case Bad::Reset: {
                linger hard{1, 0};
                ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
                ::close(fd);
                return;
            }
            case Bad::NeverFinishing: {
                sendAll(fd, head(answers.good.size() + 100) + answers.good.substr(0, 5));
                // Held until the client gives up or the test ends.
                pollfd waiting{fd, POLLIN, 0};
                while (!stopping_) {
                    if (::poll(&waiting, 1, 20) > 0 && ::recv(fd, buffer, sizeof buffer, 0) <= 0) break;
                }
                ::close(fd);
                return;
            }
        }
        sendAll(fd, head(body.size()) + body);
        ::shutdown(fd, SHUT_WR);
        while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
        }
        ::close(fd);
    }

    std::map<std::string, Answers> byPath_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::vector<std::thread> connections_;
    std::mutex mutex_;
    std::deque<Bad> plan_;
};

// One kind of request: how it is sent, what it must leave after a bad answer
// and after the good one.
struct Kind {
    const char* name;
    std::function<void()> send;
    std::function<void()> expectNothingWrong;
    std::function<void()> expectGoodTaken;
    bool isWrite = false;     // a reset write may be sent again: left to the transport's own test
    bool isDownload = false;  // only failed transfers: a download stores what it is sent
};

class HostileBackendTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        testsupport::EngineTest::SetUp();
        auto* files = engine::FileUtils::getInstance();
        files->setWritablePath(dir.path());
        std::string error;
        ASSERT_TRUE(testsupport::buildFixtureDb(
            dir.path() + DB_FILE_NAME,
            std::string(testsupport::contentSchemaSql()) +
                "insert into db_version values('database','1.0.0');"
                "insert into cash_config(id,price,price_name,goldcoin,is_new,sortby,status) "
                "values(9,900,'9元',90000,0,1,1);",
            &error))
            << error;
        backend = std::make_unique<HostileBackend>(answers());
        auto* settings = engine::Settings::getInstance();
        settings->set("server_host", "127.0.0.1");
        settings->set("api_port", std::to_string(backend->port()));
        settings->set("picture_port", std::to_string(backend->port()));
        // A never-finishing answer is a lost transfer after this; short, so the table runs in seconds.
        settings->set(engine::CurlTransport::kTimeoutSetting, "400");
        settings->set(engine::CurlTransport::kConnectTimeoutSetting, "400");
        AppConstants::load();
        host.returns(HostActivityBridge::kClassName, "getOpenUUIDValue", "hostile-device");
        host.returns(HostActivityBridge::kClassName, "getAndroidIDValue", "a1");
        PubHttpRequestUtil::getInstance()->setDelegate(&listener);
        PubHttpRequestUtil::getInstance()->setFileLoadDelegate(&listener);
    }
    void TearDown() override {
        PubHttpRequestUtil::getInstance()->setDelegate(nullptr);
        PubHttpRequestUtil::getInstance()->setFileLoadDelegate(nullptr);
        engine::HttpClient::destroyInstance();
        backend.reset();
        testsupport::EngineTest::TearDown();
        engine::UserDefault::destroyInstance();
        engine::Settings::destroyInstance();
        engine::FileUtils::destroyInstance();
    }

    static std::map<std::string, Answers> answers() {
        const std::string bad = "\xff\xfe\xc3";
        return {
            {"/saveUserInfo/",
             {R"({"code":"success","userinfo":{"goldcoin":777,"userid":42,"invitation_code":"GOOD"}})",
              R"({"userinfo":{"goldcoin":"999","userid":13.5,"invitation_code":5}})",
              R"({"userinfo":{"invitation_code":")" + bad + R"(","userid":13}})"}},
            {"/basedata/",
             {R"({"cashcofiglist":[{"id":5,"price":50,"price_name":"5元","status":1,"sortby":1}]})",
              R"({"cashcofiglist":[{"id":"6","price":60,"status":1}]})",
              R"({"cashcofiglist":[{"id":6,"price_name":")" + bad + R"(","status":1}]})"}},
            {"/getGoldcoinRecord/",
             {R"({"goldcoinlist":[{"goldcoin":10,"event_name":"好"}]})",
              R"({"goldcoinlist":[{"goldcoin":"10","event_name":1}]})",
              R"({"goldcoinlist":[{"event_name":")" + bad + R"("}]})"}},
            {"/getCashRecord/",
             {R"({"cashlist":[{"price":30,"status_name":"好"}]})", R"({"cashlist":{"price":30}})",
              R"({"cashlist":[{"status_name":")" + bad + R"("}]})"}},
            {"/getCashNotice/",
             {R"({"cashlist":[{"notice_text":"好"}]})", R"({"cashlist":[{"notice_text":7}]})",
              R"({"cashlist":[{"notice_text":")" + bad + R"("}]})"}},
            {"/getFriendIncome/",
             {R"({"friendCount":3})", R"({"friendCount":"3"})", R"({"friendCount":9,"x":")" + bad + R"("})"}},
            {"/getFriendRecord/",
             {R"({"friendlist":[{"friend_wx_nickname":"好"}]})", R"({"friendlist":[{"friend_wx_nickname":1}]})",
              R"({"friendlist":[{"friend_wx_nickname":")" + bad + R"("}]})"}},
            {"/saveInvitation",
             {R"({"code":"success","errMsg":""})", R"({"code":1,"errMsg":["x"]})",
              R"({"code":")" + bad + R"(","errMsg":""})"}},
            {"/pixquill/", {"PICTURE", "", ""}},
        };
    }

    std::vector<Kind> kinds() {
        auto* net = PubHttpRequestUtil::getInstance();
        std::vector<Kind> all;
        all.push_back({"account", [net] { net->requestData("saveUserInfo"); },
                       [] {
                           EXPECT_EQ(P::getUserGoldCoin(), 100);
                           EXPECT_EQ(P::getUserID(), 7);
                           EXPECT_EQ(P::getUserInvitationCode(), "OLD");
                       },
                       [] {
                           EXPECT_EQ(P::getUserGoldCoin(), 777);
                           EXPECT_EQ(P::getUserID(), 42);
                           EXPECT_EQ(P::getUserInvitationCode(), "GOOD");
                           P::setUserGoldCoin(100);
                           P::setUserID(7);
                           P::setUserInvitationCode("OLD");
                       }});
        // Queued here, so that the good request after it is answered after it.
        all.push_back({"base data", [net] { net->requestData("basedata", false); },
                       [] {
                           CashList tiers = PubDBDataAccess::getInstance()->getCashList();
                           ASSERT_EQ(tiers.list.size(), 1u);
                           EXPECT_EQ(tiers.list[0].id, 9);
                       },
                       [net] {
                           CashList tiers = PubDBDataAccess::getInstance()->getCashList();
                           ASSERT_EQ(tiers.list.size(), 1u);
                           EXPECT_EQ(tiers.list[0].id, 5);
                           EXPECT_EQ(tiers.list[0].price_name, "5元");
                           net->baseDataParse(R"({"cashcofiglist":[{"id":9,"price":900,"status":1}]})");
                       }});
        all.push_back({"coin record", [net] { net->requestData("getGoldcoinRecord"); },
                       [this] {
                           for (const GoldcoinEventInfo& e : listener.goldcoins.list) EXPECT_EQ(e.event_name, "");
                       },
                       [this] {
                           ASSERT_EQ(listener.goldcoins.list.size(), 1u);
                           EXPECT_EQ(listener.goldcoins.list[0].event_name, "好");
                       }});
        all.push_back({"cash-out record", [net] { net->requestData("getExchangeRecord"); },
                       [this] {
                           for (const CashEventInfo& e : listener.cashEvents.list) EXPECT_EQ(e.status_name, "");
                       },
                       [this] {
                           ASSERT_EQ(listener.cashEvents.list.size(), 1u);
                           EXPECT_EQ(listener.cashEvents.list[0].status_name, "好");
                       }});
        all.push_back({"notices", [net] { net->requestData("getCashNotice"); },
                       [this] { EXPECT_TRUE(listener.notices.list.empty()); },
                       [this] { EXPECT_EQ(listener.notices.list, std::vector<std::string>{"好"}); }});
        all.push_back({"friend income", [net] { net->requestData("getFriendIncome"); },
                       [this] { EXPECT_EQ(listener.income.friendCount, 0); },
                       [this] { EXPECT_EQ(listener.income.friendCount, 3); }});
        all.push_back({"friends", [net] { net->requestData("getFriendRecord"); },
                       [this] {
                           for (const FriendInfo& f : listener.friends.list) EXPECT_EQ(f.friend_wx_nickname, "");
                       },
                       [this] {
                           ASSERT_EQ(listener.friends.list.size(), 1u);
                           EXPECT_EQ(listener.friends.list[0].friend_wx_nickname, "好");
                       }});
        all.push_back({"invitation", [net] { net->saveInvitation("ABC"); },
                       [this] {
                           for (const std::string& call : listener.calls)
                               EXPECT_EQ(call, "verdict saveInvitation [] []");
                       },
                       [this] { EXPECT_EQ(listener.calls.back(), "verdict saveInvitation [success] []"); },
                       true});
        all.push_back({"quiz picture",
                       [net] { net->loadNetFile(PICTURE_BASE_URL, "pics/", "a.png"); },
                       [this] {
                           EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(dir.path() + "pics/a.png"));
                           EXPECT_EQ(listener.calls, std::vector<std::string>{"fileLoad pics/ a.png"});
                       },
                       [this] {
                           EXPECT_EQ(engine::FileUtils::getInstance()->getStringFromFile(dir.path() + "pics/a.png"),
                                     "PICTURE");
                           engine::FileUtils::getInstance()->removeFile(dir.path() + "pics/a.png");
                       },
                       false, true});
        return all;
    }

    void clearListener() {
        listener = nettest::RecordingListener();
    }
    bool settled() {
        return testsupport::pumpMainThreadUntil(
            [] { return engine::HttpClient::getInstance()->requestsInFlight() == 0; });
    }

    testsupport::TempDir dir;
    testsupport::FakeHost host;
    std::unique_ptr<HostileBackend> backend;
    nettest::RecordingListener listener;
};

TEST_F(HostileBackendTest, EveryBadAnswerStoresNothingWrongAndTheNextGoodOneIsTaken) {
    P::setUserGoldCoin(100);
    P::setUserID(7);
    P::setUserInvitationCode("OLD");
    const Bad bads[] = {Bad::Empty,       Bad::Truncated, Bad::Mistyped, Bad::Huge,
                        Bad::DeepNesting, Bad::NotUtf8,   Bad::Reset,    Bad::NeverFinishing};
    for (const Kind& kind : kinds()) {
        for (Bad bad : bads) {
            if (bad == Bad::Reset && kind.isWrite) continue;
            if (kind.isDownload && bad != Bad::Truncated && bad != Bad::Reset && bad != Bad::NeverFinishing)
                continue;
            SCOPED_TRACE(std::string(kind.name) + ", " + nameOf(bad));
            clearListener();
            backend->plan(bad);
            kind.send();
            ASSERT_TRUE(settled());
            kind.expectNothingWrong();

            clearListener();
            kind.send();
            ASSERT_TRUE(settled());
            kind.expectGoodTaken();
        }
    }
}

}  // namespace
