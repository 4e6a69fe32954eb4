// The game against a backend of the test's own that answers each kind of
// request with each bad answer it can give: empty, cut off, keys of the wrong
// kind, huge, nested without end, not UTF-8, reset, never finishing, a shown
// text of 100,000 characters, a picture declaring a size no phone can hold.
// Real HTTP through libcurl on loopback, HTTPS for WeChat's side. Nothing may
// crash, nothing wrong may be stored, a write reaches the backend once, and
// the good answer that follows must be taken.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/AppConstants.h"
#include "core/HostActivityBridge.h"
#include "core/PubUserDefaultUtil.h"
#include "data/DataConstants.h"
#include "data/PubDBDataAccess.h"
#include "engine/base/Director.h"
#include "engine/platform/CurlTransport.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/ImageCache.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "hub/QuizMedia.h"
#include "modes/common/HeadImage.h"
#include "net/PubHttpRequestUtil.h"
#include "net/RecordingListener.h"
#include "support/EngineHarness.h"
#include "support/FakeHost.h"
#include "support/FixtureDb.h"
#include "support/ScriptedHttp.h"
#include "support/TempDir.h"
#include "support/TestCertificates.h"
#include "ui/common/PubToastUtil.h"
#include "ui/common/ServiceListeners.h"

using P = PubUserDefaultUtil;

namespace {

enum class Bad {
    None,
    Empty,
    Truncated,
    Mistyped,
    Huge,
    DeepNesting,
    NotUtf8,
    Reset,
    NeverFinishing,
    HugeText,     // a text that is shown, 100,000 characters long
    HugePicture,  // a picture declaring more pixels a side than may be decoded
};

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
        case Bad::HugeText: return "huge shown text";
        case Bad::HugePicture: return "huge picture";
    }
    return "?";
}

const std::vector<Bad> kTransferBads = {Bad::Empty,       Bad::Truncated, Bad::Mistyped, Bad::Huge,
                                        Bad::DeepNesting, Bad::NotUtf8,   Bad::Reset,    Bad::NeverFinishing};
const std::vector<Bad> kLostTransfers = {Bad::Truncated, Bad::Reset, Bad::NeverFinishing};

std::string repeated(const std::string& piece, size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// 100,001 characters of three bytes each, and what a shown place keeps of them.
const std::string kHugeText = repeated("错", 100001);
std::string cut(size_t chars) {
    return repeated("错", chars);
}
constexpr size_t kNameChars = 64;
constexpr size_t kMessageChars = 500;

uint32_t crc32(const std::string& bytes) {
    uint32_t c = 0xffffffffu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}
std::string bigEndian(uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}
// 45 bytes that declare a PNG of 65535 x 65535: 16 GiB of pixels.
std::string hugePng() {
    const std::string ihdr = "IHDR" + bigEndian(65535) + bigEndian(65535) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + bigEndian(13) + ihdr + bigEndian(crc32(ihdr));
}
// A JPEG start whose frame header declares 65500 x 65500.
std::string hugeJpeg() {
    return std::string("\xff\xd8\xff\xc0\x00\x11\x08\xff\xdc\xff\xdc\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 21);
}

// What a path answers: the good body, the body with keys of the wrong kind,
// the one that is not UTF-8, the one with a huge shown text, the huge picture.
struct Answers {
    std::string good;
    std::string mistyped;
    std::string notUtf8;
    std::string hugeText = {};
    std::string hugePicture = {};
};

// An HTTP(S) server on loopback, one thread per connection, that gives the
// bad answer planned for a path to the next request on it and good answers
// after it. It counts the requests each path receives.
class HostileBackend {
public:
    // With a certificate and key it speaks TLS.
    explicit HostileBackend(const std::string& certFile = "", const std::string& keyFile = "") {
        if (!certFile.empty()) {
            tls_ = SSL_CTX_new(TLS_server_method());
            SSL_CTX_use_certificate_chain_file(tls_, certFile.c_str());
            SSL_CTX_use_PrivateKey_file(tls_, keyFile.c_str(), SSL_FILETYPE_PEM);
        }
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
        if (tls_) SSL_CTX_free(tls_);
    }
    int port() const { return port_; }
    void answer(const std::string& path, Answers answers) {
        std::lock_guard<std::mutex> lock(mutex_);
        byPath_[path] = std::move(answers);
    }
    void plan(const std::string& path, Bad bad) {
        std::lock_guard<std::mutex> lock(mutex_);
        plans_[path].push_back(bad);
    }
    int seen(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_[path];
    }
    void forgetSeen() {
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.clear();
    }

private:
    // One accepted connection, plain or TLS.
    struct Connection {
        int fd;
        SSL* ssl = nullptr;
        ssize_t read(char* buffer, size_t size) {
            if (!ssl) return ::recv(fd, buffer, size, 0);
            return SSL_read(ssl, buffer, static_cast<int>(size));
        }
        void write(const std::string& bytes) {
            for (size_t at = 0; at < bytes.size();) {
                const ssize_t n = ssl ? SSL_write(ssl, bytes.data() + at, static_cast<int>(bytes.size() - at))
                                      : ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
                if (n <= 0) return;
                at += static_cast<size_t>(n);
            }
        }
        // Without a word: the client sees the connection end mid-answer.
        void drop() {
            if (ssl) SSL_free(ssl);
            ::close(fd);
        }
        void reset() {
            linger hard{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            drop();
        }
    };

    void acceptAll() {
        while (!stopping_) {
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) return;
            connections_.emplace_back([this, fd] { serve(fd); });
        }
    }

    static std::string head(size_t length) {
        return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
               std::to_string(length) + "\r\n\r\n";
    }

    // The answers, the count and the planned bad answer of the longest known path in the request's path.
    void take(const std::string& path, Answers& answers, Bad& bad) {
        std::lock_guard<std::mutex> lock(mutex_);
        const std::string* best = nullptr;
        for (const auto& [prefix, a] : byPath_)
            if (path.find(prefix) != std::string::npos && (!best || prefix.size() > best->size())) best = &prefix;
        if (!best) return;
        answers = byPath_[*best];
        ++seen_[*best];
        std::deque<Bad>& planned = plans_[*best];
        if (!planned.empty()) {
            bad = planned.front();
            planned.pop_front();
        }
    }

    // Waits for bytes of the client, or for the test's end.
    bool readable(Connection& c) {
        if (c.ssl && SSL_pending(c.ssl) > 0) return true;
        pollfd waiting{c.fd, POLLIN, 0};
        while (!stopping_)
            if (::poll(&waiting, 1, 20) > 0) return true;
        return false;
    }

    // Answers one request after the other on a kept connection, as a real
    // server does, so that the client has kept connections that may break.
    void serve(int fd) {
        Connection c{fd};
        if (tls_) {
            c.ssl = SSL_new(tls_);
            SSL_set_fd(c.ssl, fd);
            if (SSL_accept(c.ssl) != 1) return c.drop();
        }
        char buffer[4096];
        std::string request;
        for (;;) {
            size_t headEnd = std::string::npos;
            while ((headEnd = request.find("\r\n\r\n")) == std::string::npos) {
                if (!readable(c)) return c.drop();
                const ssize_t n = c.read(buffer, sizeof buffer);
                if (n <= 0) return c.drop();
                request.append(buffer, static_cast<size_t>(n));
            }
            size_t bodyLength = 0;
            const size_t at = request.find("Content-Length: ");
            if (at != std::string::npos && at < headEnd) bodyLength = std::stoul(request.substr(at + 16));
            while (request.size() < headEnd + 4 + bodyLength) {
                if (!readable(c)) return c.drop();
                const ssize_t n = c.read(buffer, sizeof buffer);
                if (n <= 0) return c.drop();
                request.append(buffer, static_cast<size_t>(n));
            }
            const size_t pathStart = request.find(' ') + 1;
            const std::string path =
                request.substr(pathStart, request.find_first_of("? ", pathStart) - pathStart);
            request.erase(0, headEnd + 4 + bodyLength);
            Answers answers;
            Bad bad = Bad::None;
            take(path, answers, bad);
            std::string body;
            switch (bad) {
                case Bad::None: body = answers.good; break;
                case Bad::Empty: break;
                case Bad::Mistyped: body = answers.mistyped; break;
                case Bad::NotUtf8: body = answers.notUtf8; break;
                case Bad::HugeText: body = answers.hugeText; break;
                case Bad::HugePicture: body = answers.hugePicture; break;
                case Bad::Huge: body = "{\"pad\":\"" + std::string(4 << 20, 'x') + "\"}"; break;
                case Bad::DeepNesting: body = "{\"list\":" + std::string(200000, '['); break;
                case Bad::Truncated:
                    c.write(head(answers.good.size() + 100) + answers.good.substr(0, answers.good.size() / 2));
                    return c.drop();
                case Bad::Reset: return c.reset();
                case Bad::NeverFinishing:
                    c.write(head(answers.good.size() + 100) + answers.good.substr(0, 5));
                    // Held until the client gives up or the test ends.
                    while (readable(c) && c.read(buffer, sizeof buffer) > 0) {
                    }
                    return c.drop();
            }
            c.write(head(body.size()) + body);
        }
    }

    SSL_CTX* tls_ = nullptr;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::vector<std::thread> connections_;
    std::mutex mutex_;
    std::map<std::string, Answers> byPath_;
    std::map<std::string, std::deque<Bad>> plans_;
    std::map<std::string, int> seen_;
};

// One kind of request: the path its bad answer is planned on, how it is sent,
// what it must leave after a bad answer (and after a huge shown text, which
// is taken, cut) and after the good one.
struct Kind {
    const char* name;
    std::string path;
    std::vector<Bad> bads;
    std::function<void()> send;
    std::function<void()> expectNothingWrong;
    std::function<void()> expectGoodTaken;
    std::function<void()> expectHugeTextCut = {};
    bool isWrite = false;  // must reach the backend once, whatever it answers
};

// Hands the quiz media the ends of its downloads, as the play screen does.
struct MediaListener : PubHttpRequestUtilDelegate {
    QuizMedia* media = nullptr;
    void dataRequestCompletedForFileLoad(std::string folder, std::string file) override {
        if (media) media->dataRequestCompletedForFileLoad(folder, file);
    }
};

struct Identity {
    std::string openid, nickname, avatarurl, unionid;
    bool login = false;
    bool operator==(const Identity& o) const {
        return openid == o.openid && nickname == o.nickname && avatarurl == o.avatarurl && unionid == o.unionid &&
               login == o.login;
    }
};
std::ostream& operator<<(std::ostream& out, const Identity& i) {
    return out << "{" << i.openid << ", " << i.nickname.size() << " bytes of nickname, " << i.avatarurl << ", "
               << i.unionid << ", " << (i.login ? "logged in" : "not logged in") << "}";
}
Identity storedIdentity() {
    return {P::getUserWxOpenid(), P::getUserWxNickName(), P::getUserWxAvatarurl(), P::getUserWxUnionid(),
            P::getUserWxIsLogin()};
}
void storeIdentity(const Identity& i) {
    P::setUserWxOpenid(i.openid);
    P::setUserWxNickName(i.nickname);
    P::setUserWxAvatarurl(i.avatarurl);
    P::setUserWxUnionid(i.unionid);
    P::setUserWxLogin(i.login);
}

class HostileBackendTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        testsupport::EngineTest::SetUp();
        ASSERT_TRUE(certs.ok()) << certs.error();
        auto* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(std::string(ZQFZ_RES_DIR) + "/");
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
        backend = std::make_unique<HostileBackend>();
        wechat = std::make_unique<HostileBackend>(certs.certFile(), certs.keyFile());
        goodPicture = files->getStringFromFile(std::string(ZQFZ_RES_DIR) + "/caiplay_box_white.png");
        ASSERT_FALSE(goodPicture.empty());
        for (auto& [path, a] : answers()) backend->answer(path, a);
        for (auto& [path, a] : wechatAnswers()) wechat->answer(path, a);
        auto* settings = engine::Settings::getInstance();
        settings->set("server_host", "127.0.0.1");
        settings->set("api_port", std::to_string(backend->port()));
        settings->set("picture_port", std::to_string(backend->port()));
        settings->set("wx_api_host", "127.0.0.1:" + std::to_string(wechat->port()));
        settings->set("http_ca_file", certs.caFile());
        // A never-finishing answer is a lost transfer after this; short, so the table runs in seconds.
        settings->set(engine::CurlTransport::kTimeoutSetting, "400");
        settings->set(engine::CurlTransport::kConnectTimeoutSetting, "400");
        AppConstants::load();
        host.returns(HostActivityBridge::kClassName, "getOpenUUIDValue", "hostile-device");
        host.returns(HostActivityBridge::kClassName, "getAndroidIDValue", "a1");
        PubHttpRequestUtil::getInstance()->setDelegate(&listener);
        showBackendToasts();
        PubHttpRequestUtil::getInstance()->setFileLoadDelegate(&listener);
        testsupport::show(engine::Scene::create());
        PubToastUtil::clearRecent();
    }
    void TearDown() override {
        PubHttpRequestUtil::getInstance()->setDelegate(nullptr);
        PubHttpRequestUtil::getInstance()->setFileLoadDelegate(nullptr);
        media.reset();
        engine::HttpClient::destroyInstance();
        backend.reset();
        wechat.reset();
        testsupport::EngineTest::TearDown();
        engine::UserDefault::destroyInstance();
        engine::Settings::destroyInstance();
        engine::FileUtils::destroyInstance();
    }

    std::string headUrl() const { return "http://127.0.0.1:" + std::to_string(backend->port()) + "/head/h.jpg"; }

    std::map<std::string, Answers> answers() const {
        const std::string bad = "\xff\xfe\xc3";
        const std::string coinRefused = R"({"code":"fail","errMsg":"今日次数已满"})";
        return {
            {"/saveUserInfo/",
             {R"({"code":"success","userinfo":{"goldcoin":777,"userid":42,"invitation_code":"GOOD"}})",
              R"({"userinfo":{"goldcoin":"999","userid":13.5,"invitation_code":5}})",
              R"({"userinfo":{"invitation_code":")" + bad + R"(","userid":13}})",
              R"({"userinfo":{"goldcoin":777,"userid":42,"invitation_code":")" + kHugeText +
                  R"(","wxnickname":")" + kHugeText + R"("}})"}},
            {"/basedata/",
             {R"({"cashcofiglist":[{"id":5,"price":50,"price_name":"5元","status":1,"sortby":1}]})",
              R"({"cashcofiglist":[{"id":"6","price":60,"status":1}]})",
              R"({"cashcofiglist":[{"id":6,"price_name":")" + bad + R"(","status":1}]})",
              R"({"cashcofiglist":[{"id":5,"price":50,"price_name":")" + kHugeText + R"(","price_descr":")" +
                  kHugeText + R"(","status":1,"sortby":1}]})"}},
            {"/getGoldcoinRecord/",
             {R"({"goldcoinlist":[{"goldcoin":10,"event_name":"好"}]})",
              R"({"goldcoinlist":[{"goldcoin":"10","event_name":1}]})",
              R"({"goldcoinlist":[{"event_name":")" + bad + R"("}]})",
              R"({"goldcoinlist":[{"goldcoin":10,"event_name":")" + kHugeText + R"("}]})"}},
            {"/getCashRecord/",
             {R"({"cashlist":[{"price":30,"status_name":"好"}]})", R"({"cashlist":{"price":30}})",
              R"({"cashlist":[{"status_name":")" + bad + R"("}]})",
              R"({"cashlist":[{"price":30,"status_name":")" + kHugeText + R"("}]})"}},
            {"/getCashNotice/",
             {R"({"cashlist":[{"notice_text":"好"}]})", R"({"cashlist":[{"notice_text":7}]})",
              R"({"cashlist":[{"notice_text":")" + bad + R"("}]})",
              R"({"cashlist":[{"notice_text":")" + kHugeText + R"("}]})"}},
            {"/getFriendIncome/",
             {R"({"friendCount":3})", R"({"friendCount":"3"})", R"({"friendCount":9,"x":")" + bad + R"("})"}},
            {"/getFriendRecord/",
             {R"({"friendlist":[{"friend_wx_nickname":"好"}]})", R"({"friendlist":[{"friend_wx_nickname":1}]})",
              R"({"friendlist":[{"friend_wx_nickname":")" + bad + R"("}]})",
              R"({"friendlist":[{"friend_wx_nickname":")" + kHugeText + R"("}]})"}},
            {"/saveInvitation",
             {R"({"code":"success","errMsg":""})", R"({"code":1,"errMsg":["x"]})",
              R"({"code":")" + bad + R"(","errMsg":""})", R"({"code":"fail","errMsg":")" + kHugeText + R"("})"}},
            {"/applyCash/",
             {R"({"code":"success","errMsg":""})", R"({"code":{"fail":1},"errMsg":2})",
              R"({"code":"fail","errMsg":")" + bad + R"("})", R"({"code":"fail","errMsg":")" + kHugeText + R"("})"}},
            // A refusal, so that taking the answer shows.
            {"/saveGoldCoin/",
             {coinRefused, R"({"code":["fail"],"errMsg":"x"})", R"({"code":"fail","errMsg":")" + bad + R"("})",
              R"({"code":"fail","errMsg":")" + kHugeText + R"("})"}},
            {"/saveSignin/",
             {R"({"code":"success"})", R"({"code":7})", R"({"code":")" + bad + R"("})"}},
            {"/bindWxUser/",
             {R"({"code":"success","errMsg":""})", R"({"code":1,"errMsg":"x"})",
              R"({"code":")" + bad + R"(","errMsg":""})"}},
            {"/pixquill/", {"PICTURE", "", ""}},
            {"/pixquill/qoz/", {goodPicture, "", "", "", hugePng()}},
            {"/head/", {goodPicture, "", "", "", hugeJpeg()}},
        };
    }
    std::map<std::string, Answers> wechatAnswers() const {
        const std::string bad = "\xff\xfe\xc3";
        const std::string profile = R"("nickname":"新人","sex":1,"language":"zh_CN","city":"c","province":"p",)"
                                    R"("country":"CN","headimgurl":")" +
                                    headUrl() + R"(","unionid":"u-new"})";
        return {
            {"/sns/oauth2/access_token",
             {R"({"access_token":"TOKEN","openid":"o-new"})", R"({"access_token":1,"openid":["o-new"]})",
              R"({"access_token":")" + bad + R"(","openid":"o-new"})"}},
            {"/sns/userinfo",
             {R"({"openid":"o-new",)" + profile, R"({"openid":7,"unionid":{"u":1},"nickname":"新人"})",
              R"({"openid":"o-new","nickname":")" + bad + R"("})",
              R"({"openid":"o-new","nickname":")" + kHugeText + R"(","headimgurl":")" + headUrl() +
                  R"(","unionid":"u-new"})"}},
        };
    }

    const Identity kOld{"o-old", "老人", "", "u-old", false};
    Identity newIdentity() const { return {"o-new", "新人", headUrl(), "u-new", true}; }

    void expectToasts(const std::vector<std::string>& texts) { EXPECT_EQ(PubToastUtil::recentTexts(), texts); }

    // The head the top bar shows: the default one or a drawn round picture.
    bool headShown() {
        engine::Node* button = engine::Node::create();
        HeadImage::show(button, 1);
        auto* head = dynamic_cast<engine::Sprite*>(button->getChildByTag(1));
        return head && head->getTexture() &&
               head->getTexture()->getPath().find("main_head_samll.png") == std::string::npos;
    }

    void quizMediaFor(engine::Node* screen) {
        SubjectInfo q;
        q.id = 1;
        q.imageurl = PICTURE_BASE_URL;
        q.imagepath = "qoz/pics/";
        q.imagename = "p.png";
        media = std::make_unique<QuizMedia>(screen, &mediaListener, QuizMedia::NextQuestion{});
        mediaListener.media = media.get();
        media->setQuestion(q);
    }

    std::vector<Kind> kinds() {
        auto* net = PubHttpRequestUtil::getInstance();
        auto* files = engine::FileUtils::getInstance();
        std::vector<Bad> withHugeText = kTransferBads;
        withHugeText.push_back(Bad::HugeText);
        std::vector<Kind> all;
        all.push_back({"account", "/saveUserInfo/", withHugeText, [net] { net->requestData("saveUserInfo"); },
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
                       },
                       [this] {
                           EXPECT_EQ(P::getUserInvitationCode(), cut(kNameChars));
                           EXPECT_EQ(P::getUserWxNickName(), cut(kNameChars));
                           storeIdentity(kOld);
                       }});
        // Queued here, so that the good request after it is answered after it.
        all.push_back({"base data", "/basedata/", withHugeText, [net] { net->requestData("basedata", false); },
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
                       },
                       [] {
                           CashList tiers = PubDBDataAccess::getInstance()->getCashList();
                           ASSERT_EQ(tiers.list.size(), 1u);
                           EXPECT_EQ(tiers.list[0].price_name, cut(kNameChars));
                           EXPECT_EQ(tiers.list[0].price_descr, cut(kMessageChars));
                       }});
        all.push_back({"coin record", "/getGoldcoinRecord/", withHugeText,
                       [net] { net->requestData("getGoldcoinRecord"); },
                       [this] {
                           for (const GoldcoinEventInfo& e : listener.goldcoins.list) EXPECT_EQ(e.event_name, "");
                       },
                       [this] {
                           ASSERT_EQ(listener.goldcoins.list.size(), 1u);
                           EXPECT_EQ(listener.goldcoins.list[0].event_name, "好");
                       },
                       [this] {
                           ASSERT_EQ(listener.goldcoins.list.size(), 1u);
                           EXPECT_EQ(listener.goldcoins.list[0].event_name, cut(kNameChars));
                       }});
        all.push_back({"cash-out record", "/getCashRecord/", withHugeText,
                       [net] { net->requestData("getExchangeRecord"); },
                       [this] {
                           for (const CashEventInfo& e : listener.cashEvents.list) EXPECT_EQ(e.status_name, "");
                       },
                       [this] {
                           ASSERT_EQ(listener.cashEvents.list.size(), 1u);
                           EXPECT_EQ(listener.cashEvents.list[0].status_name, "好");
                       },
                       [this] {
                           ASSERT_EQ(listener.cashEvents.list.size(), 1u);
                           EXPECT_EQ(listener.cashEvents.list[0].status_name, cut(kNameChars));
                       }});
        all.push_back({"notices", "/getCashNotice/", withHugeText, [net] { net->requestData("getCashNotice"); },
                       [this] { EXPECT_TRUE(listener.notices.list.empty()); },
                       [this] { EXPECT_EQ(listener.notices.list, std::vector<std::string>{"好"}); },
                       [this] { EXPECT_EQ(listener.notices.list, std::vector<std::string>{cut(kMessageChars)}); }});
        all.push_back({"friend income", "/getFriendIncome/", kTransferBads,
                       [net] { net->requestData("getFriendIncome"); },
                       [this] { EXPECT_EQ(listener.income.friendCount, 0); },
                       [this] { EXPECT_EQ(listener.income.friendCount, 3); }});
        all.push_back({"friends", "/getFriendRecord/", withHugeText, [net] { net->requestData("getFriendRecord"); },
                       [this] {
                           for (const FriendInfo& f : listener.friends.list) EXPECT_EQ(f.friend_wx_nickname, "");
                       },
                       [this] {
                           ASSERT_EQ(listener.friends.list.size(), 1u);
                           EXPECT_EQ(listener.friends.list[0].friend_wx_nickname, "好");
                       },
                       [this] {
                           ASSERT_EQ(listener.friends.list.size(), 1u);
                           EXPECT_EQ(listener.friends.list[0].friend_wx_nickname, cut(kNameChars));
                       }});

        // The writes. A lost one tells its screen with an empty verdict (its busy message).
        all.push_back({"invitation", "/saveInvitation", withHugeText, [net] { net->saveInvitation("123"); },
                       [this] {
                           for (const std::string& call : listener.calls)
                               EXPECT_EQ(call, "verdict saveInvitation [] []");
                       },
                       [this] { EXPECT_EQ(listener.calls.back(), "verdict saveInvitation [success] []"); },
                       [this] {
                           EXPECT_EQ(listener.calls,
                                     std::vector<std::string>{"verdict saveInvitation [fail] [" +
                                                              cut(kMessageChars) + "]"});
                       },
                       true});
        all.push_back({"cash-out", "/applyCash/", withHugeText,
                       [this, net] {
                           CashInfo tier;
                           tier.id = 9;
                           tier.price = 900;
                           tier.price_name = "9元";
                           tier.goldcoin = 90000;
                           net->applyCash(tier, [this](const std::string& code, const std::string& errMsg) {
                               settled.push_back({code, errMsg});
                           });
                       },
                       [this] {
                           ASSERT_EQ(settled.size(), 1u);
                           EXPECT_EQ(settled[0].first, "");
                           EXPECT_EQ(settled[0].second, "");
                           EXPECT_EQ(P::getUserGoldCoin(), 100);
                       },
                       [this] {
                           ASSERT_EQ(settled.size(), 1u);
                           EXPECT_EQ(settled[0].first, "success");
                       },
                       [this] {
                           ASSERT_EQ(settled.size(), 1u);
                           EXPECT_EQ(settled[0].first, "fail");
                           EXPECT_EQ(settled[0].second, cut(kMessageChars));
                       },
                       true});
        all.push_back({"coin event", "/saveGoldCoin/", withHugeText,
                       [net] {
                           GoldcoinEventInfo e;
                           e.goldcoin = 40;
                           e.event_id = 2;
                           e.event_name = "成语接龙领取金币奖励";
                           net->saveGoldCoin(e);
                       },
                       [this] {
                           expectToasts({});
                           EXPECT_EQ(P::getUserGoldCoin(), 100);
                       },
                       [this] { expectToasts({"金币领取失败：今日次数已满"}); },
                       [this] { expectToasts({"金币领取失败：" + cut(kMessageChars)}); }, true});
        all.push_back({"check-in", "/saveSignin/", kTransferBads, [net] { net->saveSignin("20240102", 2); },
                       [this] {
                           expectToasts({});
                           EXPECT_TRUE(listener.calls.empty());
                       },
                       [this] {
                           expectToasts({});
                           EXPECT_TRUE(listener.calls.empty());
                       },
                       {}, true});

        // WeChat's side and the binding: only a confirmed binding stores an identity, all of it.
        const auto login = [net] { net->getWeiXinAccessToken("wx-code"); };
        const auto nothingBound = [this] {
            EXPECT_EQ(storedIdentity(), kOld);
            for (const std::string& toast : PubToastUtil::recentTexts()) EXPECT_EQ(toast, "绑定失败");
        };
        const auto bound = [this] {
            EXPECT_EQ(storedIdentity(), newIdentity());
            expectToasts({"绑定成功"});
            EXPECT_TRUE(headShown());
            storeIdentity(kOld);
        };
        all.push_back({"WeChat token", "/sns/oauth2/access_token", kTransferBads, login, nothingBound, bound});
        all.push_back({"WeChat profile", "/sns/userinfo", withHugeText, login, nothingBound, bound, [this] {
                           Identity expected = newIdentity();
                           expected.nickname = cut(kNameChars);
                           EXPECT_EQ(storedIdentity(), expected);
                           storeIdentity(kOld);
                       }});
        all.push_back({"WeChat binding", "/bindWxUser/", kTransferBads, login, nothingBound, bound, {}, true});

        // Downloads: a lost one stores nothing; a picture too large to decode is let go of.
        all.push_back({"quiz file", "/pixquill/", kLostTransfers,
                       [net, this] {
                           net->setFileLoadDelegate(&listener);
                           net->loadNetFile(PICTURE_BASE_URL, "pics/", "a.png");
                       },
                       [this, files] {
                           EXPECT_FALSE(files->isFileExist(dir.path() + "pics/a.png"));
                           EXPECT_EQ(listener.calls, std::vector<std::string>{"fileLoad pics/ a.png"});
                       },
                       [this, files] {
                           EXPECT_EQ(files->getStringFromFile(dir.path() + "pics/a.png"), "PICTURE");
                           files->removeFile(dir.path() + "pics/a.png");
                       }});
        engine::Node* screen = engine::Node::create();
        engine::Director::getInstance()->getRunningScene()->addChild(screen);
        quizMediaFor(screen);
        all.push_back({"quiz picture", "/pixquill/qoz/", {Bad::HugePicture},
                       [this] { media->createImageUI(); },
                       [this, files, screen] {
                           EXPECT_FALSE(files->isFileExist(dir.path() + "qoz/pics/p.png"));
                           engine::Node* picture = screen->getChildByTag(QuizMedia::kPictureTag);
                           EXPECT_TRUE(!picture || !picture->isVisible());
                           auto* status = dynamic_cast<engine::Label*>(screen->getChildByTag(QuizMedia::kStatusTag));
                           ASSERT_NE(status, nullptr);
                           EXPECT_EQ(status->getString(), QuizMedia::kFailedText);
                       },
                       [screen] {
                           auto* picture = dynamic_cast<engine::Sprite*>(screen->getChildByTag(QuizMedia::kPictureTag));
                           ASSERT_NE(picture, nullptr);
                           EXPECT_TRUE(picture->isVisible());
                           EXPECT_GT(picture->getContentSize().width, 0);
                       }});
        all.push_back({"WeChat head", "/head/", {Bad::HugePicture}, login,
                       [this] {
                           EXPECT_EQ(storedIdentity(), newIdentity());
                           EXPECT_FALSE(headShown());
                       },
                       bound});
        return all;
    }

    void clearListener() {
        listener = nettest::RecordingListener();
        settled.clear();
        PubToastUtil::clearRecent();
        backend->forgetSeen();
        wechat->forgetSeen();
    }
    bool settledAll() {
        return testsupport::pumpMainThreadUntil(
            [] { return engine::HttpClient::getInstance()->requestsInFlight() == 0; });
    }
    HostileBackend& serverOf(const Kind& kind) { return kind.path.rfind("/sns/", 0) == 0 ? *wechat : *backend; }

    testsupport::TestCertificates certs;
    testsupport::TempDir dir;
    testsupport::FakeHost host;
    std::unique_ptr<HostileBackend> backend;
    std::unique_ptr<HostileBackend> wechat;
    std::string goodPicture;
    nettest::RecordingListener listener;
    std::vector<std::pair<std::string, std::string>> settled;
    MediaListener mediaListener;
    std::unique_ptr<QuizMedia> media;
};

TEST_F(HostileBackendTest, EveryBadAnswerStoresNothingWrongAndTheNextGoodOneIsTaken) {
    P::setUserGoldCoin(100);
    P::setUserID(7);
    P::setUserInvitationCode("OLD");
    storeIdentity(kOld);
    for (const Kind& kind : kinds()) {
        HostileBackend& server = serverOf(kind);
        for (Bad bad : kind.bads) {
            SCOPED_TRACE(std::string(kind.name) + ", " + nameOf(bad));
            clearListener();
            server.plan(kind.path, bad);
            kind.send();
            ASSERT_TRUE(settledAll());
            if (kind.isWrite) {
                EXPECT_EQ(server.seen(kind.path), 1);
            }
            if (bad == Bad::HugeText)
                kind.expectHugeTextCut();
            else if (bad == Bad::Reset && !kind.isWrite && server.seen(kind.path) == 2)
                kind.expectGoodTaken();  // a read cut off on a kept connection is sent again
            else
                kind.expectNothingWrong();

            clearListener();
            kind.send();
            ASSERT_TRUE(settledAll());
            if (kind.isWrite) {
                EXPECT_EQ(server.seen(kind.path), 1);
            }
            kind.expectGoodTaken();
        }
    }
}

}  // namespace
