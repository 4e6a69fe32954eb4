#pragma once

#include <httplib.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace testsupport {

// An HTTP server on 127.0.0.1 at a free port, serving on a thread of its own
// while it lives. Routes are added to server() before start().
class LoopbackServer {
public:
    // Plain HTTP unless given another server (an httplib::SSLServer, say).
    explicit LoopbackServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>(),
                            std::string scheme = "http")
        : server_(std::move(server)), scheme_(std::move(scheme)) {
        server_->set_keep_alive_max_count(1000000);
        // Headers and body leave in separate writes; without this Nagle holds the body for an ACK.
        server_->set_tcp_nodelay(true);
    }
    ~LoopbackServer() { stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& server() { return *server_; }

    // False when no port could be bound. The socket listens once this
    // returns, so clients may connect at once.
    bool start() {
        port_ = server_->bind_to_any_port("127.0.0.1");
        if (port_ <= 0) return false;
        thread_ = std::thread([this] {
            server_->listen_after_bind();
            listenEnded_ = true;
        });
        return true;
    }
    void stop() {
        if (thread_.joinable()) {
            // A stop before the thread has begun listening would be lost, and
            // the thread would wait in accept for ever.
            while (!server_->is_running() && !listenEnded_) std::this_thread::yield();
            server_->stop();
            thread_.join();
        }
    }

    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    std::unique_ptr<httplib::Server> server_;
    std::string scheme_;
    std::thread thread_;
    std::atomic<bool> listenEnded_{false};
    int port_ = 0;
};

}  // namespace testsupport
