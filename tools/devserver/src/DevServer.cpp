#include "DevServer.h"

#include <httplib.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "FormParams.h"
#include "GameApi.h"
#include "GameStore.h"
#include "HeadImage.h"
#include "JsonWriter.h"
#include "MediaStore.h"
#include "ServerLog.h"
#include "WeChatService.h"
#include "WebPages.h"

namespace devserver {

namespace fs = std::filesystem;

namespace {

constexpr const char* kHost = "127.0.0.1";
constexpr const char* kJson = "application/json; charset=utf-8";

FormParams queryOf(const httplib::Request& req) {
    FormParams params;
    size_t q = req.target.find('?');
    if (q != std::string::npos) params.parse(req.target.substr(q + 1));
    return params;
}

// Reads the whole file into memory in binary mode, so picture bytes pass unchanged. A file that
// cannot be opened gives an empty string, not an error.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream data;
    data << in.rdbuf();
    return data.str();
}

void logRequest(const char* listener, const std::string& what, int status, const std::string& outcome = "") {
    // A handler that sets no status answers 200.
    std::string line = std::string(listener) + " " + what + " " + std::to_string(status < 0 ? 200 : status);
    if (!outcome.empty()) line += " " + outcome;
    ServerLog::line(line);
}

// Turns an exception thrown in a handler into a JSON answer with status 500 and caps request
// bodies at 1 << 20, that is 1048576 bytes. The handler keeps the name pointer itself, so name
// must outlive the server; start() passes a literal.
void guard(httplib::Server& server, const char* name) {
    server.set_exception_handler([name](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        ServerLog::line(std::string(name) + ": a handler failed");
        res.status = 500;
        res.set_content("{\"code\":\"fail\",\"errMsg\":\"服务器内部错误\"}", kJson);
    });
    server.set_payload_max_length(1 << 20);
}

}  // namespace

// The clock reads settings_, not the parameter, which has been moved from by then. This needs
// settings_ declared ahead of clock_ in the class, since members are initialised in declaration
// order.
DevServer::DevServer(DevServerSettings settings)
    : settings_(std::move(settings)),
      clock_(settings_.fixedTime ? ServerClock(settings_.fixedTimeSeconds) : ServerClock()) {}

// Joins the threads while the members their handlers use still exist; destroying a joinable
// std::thread would end the process. The body stands here because the unique_ptr members need the
// complete types that the header only forward-declares.
DevServer::~DevServer() {
    stop();
}

bool DevServer::openState(std::string& error) {
    if (settings_.dbPath != ":memory:") {
        fs::path parent = fs::path(settings_.dbPath).parent_path();
        std::error_code ec;
        // Only a folder created here is narrowed to its owner; one that exists already keeps its
        // permissions. A bare file name has an empty parent and needs no folder.
        if (!parent.empty() && !fs::exists(parent, ec)) {
            fs::create_directories(parent, ec);
            // The state names players and their devices: keep it to its owner.
            ::chmod(parent.c_str(), 0700);
        }
    }
    if (!db_.open(settings_.dbPath, error)) {
        error = "cannot open the state database: " + error;
        return false;
    }
    store_ = std::make_unique<GameStore>(db_, clock_);
    store_->setStartCoins(settings_.startCoins);
    weChat_ = std::make_unique<WeChatService>(db_, clock_, settings_.weChatAppId, settings_.weChatAppSecret);
    if (!store_->createSchema() || !weChat_->createSchema()) {
        error = "cannot create the state tables: " + db_.lastError();
        return false;
    }
    return true;
}

// Binds the port without serving yet; the loop starts later through listen_after_bind(). The
// listener is recorded with the port really bound, so a port of 0 shows up in listeners_ as the
// one the system picked.
bool DevServer::bindListener(httplib::Server& server, const char* name, int port, std::string& error) {
    // Address reuse only, not port sharing: a restart may take a port still in
    // TIME_WAIT, but a port another process listens on is refused.
    server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    int bound = -1;
    if (port == 0)
        bound = server.bind_to_any_port(kHost);
    else if (server.bind_to_port(kHost, port))
        bound = port;
    if (bound <= 0) {
        error = std::string("cannot listen for ") + name + " on " + kHost + ":" + std::to_string(port) +
                (port != 0 ? " (is another server using it?)" : "");
        return false;
    }
    listeners_.push_back({name, bound});
    return true;
}

bool DevServer::start(std::string& error) {
    FaultInjection::Mode fault = FaultInjection::Mode::None;
    // The return value can be ignored: a text parseMode does not know leaves fault at None.
    FaultInjection::parseMode(settings_.apiFault, fault);
    faults_.set(fault, settings_.apiDelayMs);
    if (!openState(error)) return false;
    if (!baseData_.load(settings_.baseDataFile, error)) return false;
    std::error_code ec;
    if (!fs::is_directory(settings_.mediaDir, ec))
        ServerLog::line("media folder " + settings_.mediaDir +
                        " does not exist: the picture store serves nothing");
    media_ = std::make_unique<MediaStore>(settings_.mediaDir);
    api_ = std::make_unique<GameApi>(*store_, baseData_, *weChat_, clock_, settings_.signKey);

    // servers_ owns the servers and the raw pointers name them for routing. Growing the vector
    // moves the unique_ptrs, not the servers, so the pointers stay valid.
    servers_.push_back(std::make_unique<httplib::Server>());
    apiServer_ = servers_.back().get();
    servers_.push_back(std::make_unique<httplib::Server>());
    picturesServer_ = servers_.back().get();
    servers_.push_back(std::make_unique<httplib::Server>());
    pagesServer_ = servers_.back().get();
    if (settings_.weChatEnabled()) {
        auto ssl =
            std::make_unique<httplib::SSLServer>(settings_.certFile.c_str(), settings_.keyFile.c_str());
        // Checked before any bind, so a bad certificate or key fails the start without taking a
        // port.
        if (!ssl->is_valid()) {
            error = "cannot load the certificate or key for the WeChat listener";
            return false;
        }
        weChatServer_ = ssl.get();
        servers_.push_back(std::move(ssl));
    }

    // The api listener has to be bound first, because listeners_[0] is read as its entry below.
    // The chain stops at the first port that cannot be bound, and error names that one.
    if (!bindListener(*apiServer_, "api", settings_.apiPort, error) ||
        !bindListener(*picturesServer_, "pictures", settings_.picturesPort, error) ||
        !bindListener(*pagesServer_, "pages", settings_.pagesPort, error) ||
        (weChatServer_ && !bindListener(*weChatServer_, "wechat", settings_.weChatPort, error)))
        return false;

    // Built from the bound port, not the configured one: with --api-port 0 the settings still say
    // 0 while listeners_[0] holds the real port.
    std::string headBase =
        "http://" + std::string(kHost) + ":" + std::to_string(listeners_[0].port) + "/dev/head/";
    api_->setHeadImageBase(headBase);
    weChat_->setHeadImageBase(headBase);

    routeApi();
    routePictures();
    routePages();
    if (weChatServer_) routeWeChat();

    // Routes and the exception handler are in place before a loop starts, so no request meets a
    // half-configured server.
    for (auto& server : servers_) {
        httplib::Server* s = server.get();
        guard(*s, "server");
        threads_.emplace_back([s] { s->listen_after_bind(); });
    }
    // stop() only reaches a server whose loop has started.
    for (auto& server : servers_) {
        // Polls about once a millisecond, up to 5000 times, so each server gets some five seconds
        // to come up.
        for (int i = 0; i < 5000 && !server->is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!server->is_running()) {
            error = "a listener did not start";
            return false;
        }
    }
    return true;
}

// Tells all servers to stop first and joins afterwards, so they wind down side by side. Clearing
// threads_ leaves nothing to join when the destructor calls this again after an explicit stop().
void DevServer::stop() {
    for (auto& server : servers_) server->stop();
    for (auto& t : threads_)
        if (t.joinable()) t.join();
    threads_.clear();
}

// Writes a temporary file beside the target and renames it over, so a reader waiting for path does
// not see it half written. The inner block closes the stream before the rename. With the default
// ports the first line is api=6001.
bool DevServer::writeReadyFile(const std::string& path, std::string& error) const {
    std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        for (const auto& l : listeners_) out << l.name << "=" << l.port << "\n";
        if (!out) {
            error = "cannot write " + temp;
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        error = "cannot write " + path + ": " + ec.message();
        return false;
    }
    return true;
}

// Registers the game API and the /dev endpoints on one listener. The /dev handlers skip the fault
// check, so /dev/fault can still lift a fault while the game API is failing.
void DevServer::routeApi() {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        std::string word = req.matches[1];
        std::string faultBody, faultType;
        // A faulted request ends here, before its parameters are parsed or GameApi sees it. With
        // no fault the call has still waited out the delay and leaves res.status alone.
        if (faults_.answerFault(res.status, faultBody, faultType)) {
            res.set_content(faultBody, faultType.c_str());
            logRequest("api", word, res.status, std::string("fault ") + FaultInjection::modeName(faults_.mode()));
            return;
        }
        FormParams params = queryOf(req);
        if (req.method == "POST") params.parse(req.body);
        ApiAnswer answer = api_->handle(word, params, req.remote_addr);
        res.status = answer.status;
        res.set_content(answer.body, kJson);
        logRequest("api", word, answer.status, answer.outcome);
    };
    const char* pattern = R"(/mervabase/([A-Za-z0-9_]+)/?)";
    apiServer_->Get(pattern, handler);
    apiServer_->Post(pattern, handler);

    apiServer_->Get("/dev/fault", [this](const httplib::Request& req, httplib::Response& res) {
        std::string answer;
        if (!faults_.apply(queryOf(req), answer)) res.status = 400;
        res.set_content(answer, kJson);
        logRequest("api", "dev/fault", res.status, answer);
    });

    // The desktop host's WeChat stand-in asks here for an authorization code.
    apiServer_->Get("/dev/wxcode", [this](const httplib::Request& req, httplib::Response& res) {
        FormParams params = queryOf(req);
        std::string user = params.has("user") ? params.value("user") : "dev";
        std::string code;
        if (!weChat_->issueCode(user, code)) {
            res.status = 400;
            res.set_content("{\"errcode\":40003,\"errmsg\":\"user must be 1 to 32 of A-Z a-z 0-9 _ -\"}",
                            kJson);
        } else {
            JsonWriter body;
            body.beginObject()
                .field("code", code)
                .field("expires_in", WeChatService::kCodeLifetime)
                .field("user", user)
                .endObject();
            res.set_content(body.text(), kJson);
        }
        logRequest("api", "dev/wxcode", res.status);
    });

    // What a player sent through the feedback screen, for tests and for a look by hand.
    apiServer_->Get("/dev/feedback", [this](const httplib::Request& req, httplib::Response& res) {
        FormParams params = queryOf(req);
        const std::string id = params.has("userid") ? params.value("userid") : "";
        // At most 18 digits are let through so that std::stoll below cannot overflow: the largest
        // long long has 19 digits. Signs and blanks are refused too.
        const bool digits =
            !id.empty() && id.size() <= 18 && id.find_first_not_of("0123456789") == std::string::npos;
        if (!digits) {
            res.status = 400;
            res.set_content("{\"error\":\"userid must be a number\"}", kJson);
        } else {
            JsonWriter body;
            body.beginObject().key("list").beginArray();
            for (const Feedback& f : store_->feedbackOf(std::stoll(id)))
                body.beginObject()
                    .field("title", f.title)
                    .field("context", f.context)
                    .field("created_at", f.created_at)
                    .endObject();
            body.endArray().endObject();
            res.set_content(body.text(), kJson);
        }
        logRequest("api", "dev/feedback", res.status);
    });

    apiServer_->Get(R"(/dev/head/([A-Za-z0-9_-]+)\.png)",
                    [this](const httplib::Request& req, httplib::Response& res) {
                        std::string id = req.matches[1];
                        std::string path;
                        // A picture found under head/ in the media folder wins; without one
                        // HeadImage supplies the image, so this route does not answer 404 itself.
                        if (HeadImage::validId(id) &&
                            media_->resolve("head/" + id + ".png", path) == MediaStore::Lookup::Found) {
                            res.set_content(fileBytes(path), "image/png");
                        } else {
                            res.set_content(HeadImage::png(id), "image/png");
                        }
                        logRequest("api", "dev/head", res.status);
                    });
}

// Maps the outcome of resolve() to a status: a found file is sent with its content type, a missing
// one gives 404 and a refused path 403. The capture takes what follows the prefix, slashes
// included.
void DevServer::routePictures() {
    picturesServer_->Get(R"(/pixquill/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
        // The pictures listener has workers of its own: a late picture holds up no API answer.
        if (settings_.mediaDelayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(settings_.mediaDelayMs));
        std::string path;
        switch (media_->resolve(req.matches[1], path)) {
            case MediaStore::Lookup::Found:
                res.set_content(fileBytes(path), MediaStore::contentType(path).c_str());
                break;
            case MediaStore::Lookup::Missing:
                res.status = 404;
                res.set_content("not found\n", "text/plain");
                break;
            case MediaStore::Lookup::Refused:
                res.status = 403;
                res.set_content("refused\n", "text/plain");
                break;
        }
        logRequest("pictures", "pixquill", res.status);
    });
}

void DevServer::routePages() {
    auto page = [](const httplib::Request& req, httplib::Response& res) {
        std::string html;
        WebPages::page(req.path, html);
        res.set_content(html, "text/html; charset=utf-8");
        logRequest("pages", req.path.substr(1), res.status);
    };
    pagesServer_->Get("/zqfz_agreement.html", page);
    pagesServer_->Get("/zqfz_secret.html", page);
    pagesServer_->Get("/zqfz_invite.html", page);
    pagesServer_->Get("/zqfz_store.html", page);
}

// Called only when start() made the HTTPS server, so weChatServer_ is set here. Neither handler
// sets a status, which logs as 200.
void DevServer::routeWeChat() {
    weChatServer_->Get("/sns/oauth2/access_token",
                       [this](const httplib::Request& req, httplib::Response& res) {
                           res.set_content(weChat_->accessToken(queryOf(req)), kJson);
                           logRequest("wechat", "sns/oauth2/access_token", res.status);
                       });
    weChatServer_->Get("/sns/userinfo", [this](const httplib::Request& req, httplib::Response& res) {
        res.set_content(weChat_->userInfo(queryOf(req)), kJson);
        logRequest("wechat", "sns/userinfo", res.status);
    });
}

}  // namespace devserver
