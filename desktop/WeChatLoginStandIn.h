#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {
class HttpResponse;
}

// The phone's WeChat authorization, played by the local backend. The host
// method weiXinLogin asks the backend's development endpoint for a one-time
// code for a test user, on a thread of its own, and hands the code to the
// game from that thread, as a phone's host does. Whatever goes wrong hands
// over the empty code: a login the player did not authorize.
class WeChatLoginStandIn {
public:
    // The test user to log in as (default "dev"); the address of the local
    // backend comes from server_host and api_port, as the game's does.
    static constexpr const char* kUserSetting = "dev_wx_user";

    // Registers weiXinLogin on the host bridge.
    WeChatLoginStandIn();
    // Unregisters it and waits for authorizations still on their way.
    ~WeChatLoginStandIn();
    WeChatLoginStandIn(const WeChatLoginStandIn&) = delete;
    WeChatLoginStandIn& operator=(const WeChatLoginStandIn&) = delete;

    static std::string codeAddress();
    // The "code" of a 200 answer; empty otherwise.
    static std::string codeFrom(const engine::HttpResponse& response);

private:
    void authorize();

    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex mutex_;
    std::vector<Worker> workers_;
};
