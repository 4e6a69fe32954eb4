#pragma once

#include <memory>

#include "engine/platform/HttpRequest.h"
#include "engine/platform/HttpResponse.h"
#include "engine/platform/HttpTransport.h"

namespace engine {

// send() queues: one worker thread sends queued requests one after another in
// the order they were handed over. sendImmediate() gives the request a thread
// of its own, so it may overtake the queue. Every completion runs on the main
// thread, through the main-thread queue.
class HttpClient {
public:
    static HttpClient* getInstance();
    // Cancels the transfers under way and joins the client's threads before
    // it returns; queued requests and completions not yet run are dropped.
    static void destroyInstance();

    // Without one, the first request installs libcurl configured from the settings.
    void setTransport(std::shared_ptr<HttpTransport> transport);
    std::shared_ptr<HttpTransport> getTransport();

    void send(std::shared_ptr<HttpRequest> request);
    void sendImmediate(std::shared_ptr<HttpRequest> request);

    // True on the thread that sends queued requests, so a transport can tell a
    // queued request from one sent at once.
    static bool onQueueThread();

    // Requests handed over whose completion has not run yet (queued, moving
    // bytes, or waiting in the main-thread queue). Lets a headless run wait
    // for the backend as a phone would.
    size_t requestsInFlight() const;

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Shared with the worker threads; opaque outside the client.
    struct State;

private:
    HttpClient();
    ~HttpClient();
    std::shared_ptr<HttpTransport> transportForSending();

    std::shared_ptr<State> state_;
};

}  // namespace engine
