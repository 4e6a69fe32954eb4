#pragma once

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BaseData.h"
#include "Database.h"
#include "DevServerSettings.h"
#include "FaultInjection.h"
#include "ServerClock.h"

namespace httplib {
class Server;
}

namespace devserver {

class GameApi;
class GameStore;
class MediaStore;
class WeChatService;

// The whole local backend: the game API with its development endpoints, the
// picture store, the web pages and, with a certificate, WeChat's OAuth
// endpoints over HTTPS. Every listener binds 127.0.0.1 and runs on a thread
// of its own until stop().
class DevServer {
public:
    struct Listener {
        std::string name;  // "api", "pictures", "pages", "wechat"
        int port = 0;
    };

    explicit DevServer(DevServerSettings settings);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    bool start(std::string& error);
    void stop();
    const std::vector<Listener>& listeners() const { return listeners_; }
    // name=port lines, written whole or not at all.
    bool writeReadyFile(const std::string& path, std::string& error) const;

private:
    bool openState(std::string& error);
    bool bindListener(httplib::Server& server, const char* name, int port, std::string& error);
    void routeApi();
    void routePictures();
    void routePages();
    void routeWeChat();

    DevServerSettings settings_;
    ServerClock clock_;
    FaultInjection faults_;
    Database db_;
    BaseData baseData_;
    std::unique_ptr<GameStore> store_;
    std::unique_ptr<WeChatService> weChat_;
    std::unique_ptr<GameApi> api_;
    std::unique_ptr<MediaStore> media_;
    std::vector<std::unique_ptr<httplib::Server>> servers_;
    std::vector<Listener> listeners_;
    std::vector<std::thread> threads_;
    httplib::Server* apiServer_ = nullptr;
    httplib::Server* picturesServer_ = nullptr;
    httplib::Server* pagesServer_ = nullptr;
    httplib::Server* weChatServer_ = nullptr;
};

}  // namespace devserver
