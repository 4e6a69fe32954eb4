#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/HttpTransport.h"

namespace testsupport {

// An HTTP transport the test drives. Each request is held at the transport
// until the test answers it, so the test chooses the status, the body, a
// failure and the order of completion. Waits give up after a generous time
// and fail the test instead of hanging.
class ScriptedHttp : public engine::HttpTransport {
public:
    struct Request {
        size_t index = 0;  // order of arrival at the transport
        std::string url;
        engine::HttpRequest::Type method = engine::HttpRequest::Type::GET;
        std::string body;
        std::string tag;
        bool queued = false;  // sent by the client's queue thread, not at once
        bool sendOnce = false;  // a write the transport must not send twice
        bool isPost() const { return method == engine::HttpRequest::Type::POST; }
    };
    struct Reply {
        bool succeed = true;
        long status = 200;
        std::string body;
        std::string error;
    };
    // No reply leaves that request held for the test to answer.
    using Responder = std::function<std::optional<Reply>(const Request&)>;

    // A new transport, put into the engine's HTTP client.
    static std::shared_ptr<ScriptedHttp> install();
    ~ScriptedHttp() override;

    void perform(const engine::HttpRequest& request, engine::HttpResponse& response) override;
    // The client stops: every request still held fails as a transfer would.
    void cancelTransfers() override;

    // Until at least n requests have arrived in all.
    bool waitForRequests(size_t n);
    std::vector<Request> requests() const;
    Request request(size_t index) const;
    size_t arrived() const;
    size_t unanswered() const;

    void respond(size_t index, long status, const std::string& body);
    void reply(size_t index, Reply reply);
    void fail(size_t index, const std::string& error = "Couldn't connect to server");
    // Answers the first unanswered request with this tag, waiting for it to arrive.
    void respondTo(const std::string& tag, long status, const std::string& body);
    // The same with any reply, a failed transfer too.
    void replyTo(const std::string& tag, Reply reply);

    // From now on every request is answered as it arrives, those waiting too,
    // except those the responder gives no reply.
    void setResponder(Responder responder);

    std::chrono::milliseconds timeout{10000};

private:
    struct Slot {
        Request request;
        std::optional<Reply> reply;
    };
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::shared_ptr<Slot>> slots_;
    Responder responder_;
    bool closing_ = false;
};

// Runs the main-thread queue until pred holds; fails the test after timeout.
bool pumpMainThreadUntil(const std::function<bool()>& pred,
                         std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
// True while pumpMainThreadUntil is running queued functions.
bool isPumpingMainThread();

}  // namespace testsupport
