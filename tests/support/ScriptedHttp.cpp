#include "support/ScriptedHttp.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/base/MainThread.h"
#include "engine/platform/HttpClient.h"

namespace testsupport {

namespace {
// Has no lock, so it should be read on the thread that pumps.
bool g_pumping = false;
}

std::shared_ptr<ScriptedHttp> ScriptedHttp::install() {
    auto http = std::make_shared<ScriptedHttp>();
    engine::HttpClient::getInstance()->setTransport(http);
    return http;
}

ScriptedHttp::~ScriptedHttp() {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
    changed_.notify_all();
}

void ScriptedHttp::perform(const engine::HttpRequest& request, engine::HttpResponse& response) {
    auto slot = std::make_shared<Slot>();
    const auto& data = request.getRequestData();
    slot->request.url = request.getUrl();
    slot->request.method = request.getRequestType();
    slot->request.body.assign(data.begin(), data.end());
    slot->request.tag = request.getTag();
    slot->request.queued = engine::HttpClient::onQueueThread();
    slot->request.sendOnce = request.isSendOnce();

    std::unique_lock<std::mutex> lock(mutex_);
    slot->request.index = slots_.size();
    slots_.push_back(slot);
    if (responder_) slot->reply = responder_(slot->request);
    changed_.notify_all();
    changed_.wait(lock, [&] { return slot->reply.has_value() || closing_; });
    if (!slot->reply) {
        response.setSucceed(false);
        response.setErrorBuffer("scripted transport closed");
        return;
    }
    const Reply& r = *slot->reply;
    response.setSucceed(r.succeed);
    response.setResponseCode(r.status);
    response.setResponseData(std::vector<char>(r.body.begin(), r.body.end()));
    response.setErrorBuffer(r.error);
}

void ScriptedHttp::cancelTransfers() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& s : slots_) {
        if (s->reply) continue;
        Reply cancelled;
        cancelled.succeed = false;
        cancelled.status = 0;
        cancelled.error = "transfer cancelled";
        s->reply = cancelled;
    }
    changed_.notify_all();
}

bool ScriptedHttp::waitForRequests(size_t n) {
    std::unique_lock<std::mutex> lock(mutex_);
    bool ok = changed_.wait_for(lock, timeout, [&] { return slots_.size() >= n; });
    if (!ok) ADD_FAILURE() << "waited for " << n << " HTTP requests, " << slots_.size() << " arrived";
    return ok;
}

std::vector<ScriptedHttp::Request> ScriptedHttp::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Request> out;
    for (auto& s : slots_) out.push_back(s->request);
    return out;
}

ScriptedHttp::Request ScriptedHttp::request(size_t index) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (index >= slots_.size()) {
        ADD_FAILURE() << "no HTTP request #" << index;
        return {};
    }
    return slots_[index]->request;
}

size_t ScriptedHttp::arrived() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return slots_.size();
}

size_t ScriptedHttp::unanswered() const {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = 0;
    for (auto& s : slots_) n += s->reply ? 0 : 1;
    return n;
}

void ScriptedHttp::reply(size_t index, Reply r) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (index >= slots_.size()) {
        ADD_FAILURE() << "no HTTP request #" << index << " to answer";
        return;
    }
    // A second answer is refused because the first may already have gone back to the client.
    if (slots_[index]->reply) {
        ADD_FAILURE() << "HTTP request #" << index << " was answered already";
        return;
    }
    slots_[index]->reply = std::move(r);
    changed_.notify_all();
}

void ScriptedHttp::respond(size_t index, long status, const std::string& body) {
    Reply r;
    r.status = status;
    r.body = body;
    reply(index, std::move(r));
}

void ScriptedHttp::fail(size_t index, const std::string& error) {
    Reply r;
    r.succeed = false;
    // Replaces the default of 200, since a failed transfer has no response code.
    r.status = 0;
    r.error = error;
    reply(index, std::move(r));
}

void ScriptedHttp::respondTo(const std::string& tag, long status, const std::string& body) {
    Reply r;
    r.status = status;
    r.body = body;
    replyTo(tag, std::move(r));
}

void ScriptedHttp::replyTo(const std::string& tag, Reply reply) {
    std::unique_lock<std::mutex> lock(mutex_);
    std::shared_ptr<Slot> found;
    // slots_ is in order of arrival, so the earliest match wins: with two requests of one tag
    // held, two calls answer the first and then the second.
    bool ok = changed_.wait_for(lock, timeout, [&] {
        for (auto& s : slots_) {
            if (!s->reply && s->request.tag == tag) {
                found = s;
                return true;
            }
        }
        return false;
    });
    if (!ok) {
        ADD_FAILURE() << "no unanswered HTTP request tagged " << tag;
        return;
    }
    // The lock has been held since the match was found, so no other thread can have answered this
    // slot in between.
    found->reply = std::move(reply);
    changed_.notify_all();
}

void ScriptedHttp::setResponder(Responder responder) {
    std::lock_guard<std::mutex> lock(mutex_);
    responder_ = std::move(responder);
    // An empty responder only ends the automatic answers; requests already held go on waiting.
    if (responder_) {
        for (auto& s : slots_) {
            if (!s->reply) s->reply = responder_(s->request);
        }
    }
    changed_.notify_all();
}

bool pumpMainThreadUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The flag covers the drain alone, so it is false while pred runs.
        g_pumping = true;
        engine::drainMainThreadQueue();
        g_pumping = false;
        // Checked after a drain and before the deadline, so the queue runs at least once and work
        // done by the last drain still counts.
        if (pred()) return true;
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "gave up waiting for the main-thread queue";
            return false;
        }
        // The short sleep lets other threads queue work without this loop spinning.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

bool isPumpingMainThread() {
    return g_pumping;
}

}  // namespace testsupport
