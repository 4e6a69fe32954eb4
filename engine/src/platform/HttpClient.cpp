#include "engine/platform/HttpClient.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/platform/CurlTransport.h"

namespace engine {

struct HttpClient::State {
    // A thread the client started; joined when the client goes.
    struct Thread {
        std::thread thread;
        bool done = false;                        // its work is over; joining is quick
        std::shared_ptr<HttpTransport> transport;  // what it moves bytes with now, to cancel
    };

    std::mutex mutex;
    std::condition_variable wake;   // work for the queue thread, or the client stops
    std::condition_variable ended;  // a thread is done
    std::deque<std::shared_ptr<HttpRequest>> queue;
    std::atomic<size_t> queuedCount{0};  // every request ever queued; lets the worker spin without the lock
    std::atomic<size_t> inFlight{0};     // handed over, completion not yet run or dropped
    std::shared_ptr<HttpTransport> transport;
    bool workerStarted = false;
    bool stopping = false;
    // The queue thread and the immediate ones; an immediate one is reaped
    // once done. Elements stay put, so each thread keeps a pointer to its own.
    std::list<Thread> threads;
    // Read and cleared on the main thread only, like the completions that use it.
    HttpClient* client = nullptr;
};

namespace {

HttpClient* g_instance = nullptr;
thread_local bool t_queueThread = false;

void deliver(const std::shared_ptr<HttpClient::State>& state, std::shared_ptr<HttpResponse> response);

void transfer(const std::shared_ptr<HttpClient::State>& state,
              const std::shared_ptr<HttpTransport>& transport, const std::shared_ptr<HttpRequest>& request) {
    auto response = std::make_shared<HttpResponse>(request);
    try {
        if (transport) {
            transport->perform(*request, *response);
        } else {
            response->setErrorBuffer("no HTTP transport");
        }
    } catch (const std::exception& e) {
        response->setSucceed(false);
        response->setErrorBuffer(e.what());
    } catch (...) {
        response->setSucceed(false);
        response->setErrorBuffer("HTTP transport failed");
    }
    deliver(state, std::move(response));
}

void deliver(const std::shared_ptr<HttpClient::State>& state, std::shared_ptr<HttpResponse> response) {
    runOnMainThread([state, response]() {
        HttpClient* client = state->client;
        if (client) {
            // A copy: the callback may replace itself on the request while it runs.
            auto callback = response->getHttpRequest()->getResponseCallback();
            if (callback) callback(client, response);
        }
        // After the callback: a request it starts keeps the count from touching zero.
        state->inFlight.fetch_sub(1, std::memory_order_acq_rel);
    });
}

// Requests come in runs (a screen sends several, an answer starts the next);
// spinning a moment before sleeping saves waking a parked thread for each.
void spinForWork(HttpClient::State& state, size_t seen) {
    auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
    while (state.queuedCount.load(std::memory_order_acquire) == seen &&
           std::chrono::steady_clock::now() < until) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
}

void finished(HttpClient::State& state, HttpClient::State::Thread* self) {
    std::lock_guard<std::mutex> lock(state.mutex);
    self->done = true;
    self->transport.reset();
    state.ended.notify_all();
}

void workerLoop(std::shared_ptr<HttpClient::State> state, HttpClient::State::Thread* self) {
    t_queueThread = true;
    size_t taken = 0;
    for (;;) {
        std::shared_ptr<HttpRequest> request;
        std::shared_ptr<HttpTransport> transport;
        spinForWork(*state, taken);
        {
            std::unique_lock<std::mutex> lock(state->mutex);
            state->wake.wait(lock, [&] { return state->stopping || !state->queue.empty(); });
            if (state->stopping) break;
            request = std::move(state->queue.front());
            state->queue.pop_front();
            ++taken;
            transport = state->transport;
            self->transport = transport;
        }
        transfer(state, transport, request);
    }
    finished(*state, self);
}

// Joins the immediate threads that are done, so a long session does not
// collect them.
void reapDone(HttpClient::State& state) {
    std::list<HttpClient::State::Thread> done;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        for (auto it = state.threads.begin(); it != state.threads.end();) {
            auto next = std::next(it);
            if (it->done) done.splice(done.end(), state.threads, it);
            it = next;
        }
    }
    for (auto& t : done)
        if (t.thread.joinable()) t.thread.join();
}

}  // namespace

bool HttpClient::onQueueThread() {
    return t_queueThread;
}

HttpClient* HttpClient::getInstance() {
    if (!g_instance) g_instance = new HttpClient();
    return g_instance;
}

void HttpClient::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

HttpClient::HttpClient() : state_(std::make_shared<State>()) {
    state_->client = this;
}

size_t HttpClient::requestsInFlight() const {
    return state_->inFlight.load(std::memory_order_acquire);
}

// Threads are stopped and joined before the client goes: a transfer under
// way is cancelled, what it brings back is dropped, and nothing of the
// client's runs on after the host returns from main().
HttpClient::~HttpClient() {
    std::list<State::Thread> threads;
    {
        std::unique_lock<std::mutex> lock(state_->mutex);
        state_->stopping = true;
        state_->queue.clear();
        state_->client = nullptr;
        state_->wake.notify_all();
        const auto allDone = [&] {
            for (const auto& t : state_->threads)
                if (!t.done) return false;
            return true;
        };
        // Again and again: a thread may only reach its transport after a cancel.
        while (!allDone()) {
            std::vector<std::shared_ptr<HttpTransport>> busy;
            for (const auto& t : state_->threads)
                if (!t.done && t.transport) busy.push_back(t.transport);
            lock.unlock();
            for (const auto& transport : busy) transport->cancelTransfers();
            lock.lock();
            state_->ended.wait_for(lock, std::chrono::milliseconds(5), allDone);
        }
        threads.swap(state_->threads);
    }
    for (auto& t : threads)
        if (t.thread.joinable()) t.thread.join();
}

void HttpClient::setTransport(std::shared_ptr<HttpTransport> transport) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->transport = std::move(transport);
}

std::shared_ptr<HttpTransport> HttpClient::getTransport() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->transport;
}

std::shared_ptr<HttpTransport> HttpClient::transportForSending() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (!state_->transport) state_->transport = CurlTransport::fromSettings();
    return state_->transport;
}

void HttpClient::send(std::shared_ptr<HttpRequest> request) {
    if (!request) return;
    transportForSending();
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->inFlight.fetch_add(1, std::memory_order_acq_rel);
    state_->queue.push_back(std::move(request));
    state_->queuedCount.fetch_add(1, std::memory_order_release);
    if (!state_->workerStarted) {
        state_->workerStarted = true;
        // Started under the lock: it reads its entry only after taking the lock.
        State::Thread* self = &state_->threads.emplace_back();
        try {
            self->thread = std::thread(workerLoop, state_, self);
        } catch (...) {
            // No entry without a thread, or the client would wait for it when it goes.
            state_->threads.pop_back();
            state_->workerStarted = false;
            throw;
        }
    }
    state_->wake.notify_one();
}

void HttpClient::sendImmediate(std::shared_ptr<HttpRequest> request) {
    if (!request) return;
    reapDone(*state_);
    auto transport = transportForSending();
    auto state = state_;
    state->inFlight.fetch_add(1, std::memory_order_acq_rel);
    try {
        std::lock_guard<std::mutex> lock(state->mutex);
        State::Thread* self = &state->threads.emplace_back();
        self->transport = transport;
        try {
            self->thread = std::thread([state, transport, request, self]() {
                transfer(state, transport, request);
                finished(*state, self);
            });
        } catch (...) {
            state->threads.pop_back();
            throw;
        }
        return;
    } catch (const std::system_error& e) {
        logError("cannot start a thread for an HTTP request: %s", e.what());
    }
    auto response = std::make_shared<HttpResponse>(request);
    response->setErrorBuffer("no thread for the request");
    deliver(state, std::move(response));
}

}  // namespace engine
