// One HTTP round trip on loopback: a bare libcurl call on a reused handle
// against the same request through the HTTP client (queue thread, libcurl
// transport, completion through the main-thread queue).
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <memory>

#include "engine/base/MainThread.h"
#include "engine/platform/CurlTransport.h"
#include "engine/platform/HttpClient.h"
#include "support/LoopbackServer.h"

namespace {

// Times one small GET against a server in this process by three routes: libcurl directly, the
// engine's transport on the calling thread, and the whole HttpClient. In the client's case the
// answer comes back through the main-thread queue, which the benchmark drains itself until the
// callback has run. The gaps between the routes show what each layer adds. The server starts on
// first use and serves all the benchmarks.
testsupport::LoopbackServer& server() {
    // Held by a pointer that is never deleted, so the server stays up until the process ends,
    // whatever the order of the benchmarks.
    static testsupport::LoopbackServer* s = [] {
        auto* srv = new testsupport::LoopbackServer();
        // The route is registered before start(). It matches the path alone, so the query
        // "?app=501" does not affect it.
        srv->server().Get("/mervabase/ping/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{\"code\":\"success\",\"errMsg\":\"\"}", "application/json");
        });
        srv->start();
        return srv;
    }();
    return *s;
}

size_t collect(char* data, size_t size, size_t n, void* user) {
    static_cast<std::string*>(user)->append(data, size * n);
    // libcurl treats any other count as a write error and aborts the transfer.
    return size * n;
}

void BM_BareCurl_RoundTrip(benchmark::State& state) {
    std::string url = server().url("/mervabase/ping/?app=501");
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // One handle serves all passes, which lets libcurl keep the connection open between them.
    CURL* curl = curl_easy_init();
    std::string body;
    for (auto _ : state) {
        // collect only appends, so without this the body would grow with every pass.
        body.clear();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        if (curl_easy_perform(curl) != CURLE_OK) state.SkipWithError("curl failed");
    }
    curl_easy_cleanup(curl);
}

// The transport on the calling thread: what the client adds on top is the
// difference to the queued round trip.
void BM_CurlTransport_Direct(benchmark::State& state) {
    engine::CurlTransport transport;
    auto request = engine::HttpRequest::create();
    request->setUrl(server().url("/mervabase/ping/?app=501"));
    for (auto _ : state) {
        engine::HttpResponse response(request);
        transport.perform(*request, response);
        if (!response.isSucceed()) state.SkipWithError("request failed");
    }
}

void clientRoundTrip(benchmark::State& state, bool immediate) {
    // The thread that runs the loop must be the marked one, since it drains the queue below.
    engine::markMainThread();
    auto* client = engine::HttpClient::getInstance();
    client->setTransport(std::make_shared<engine::CurlTransport>());
    std::string url = server().url("/mervabase/ping/?app=501");
    for (auto _ : state) {
        bool done = false, ok = false;
        auto request = engine::HttpRequest::create();
        request->setUrl(url);
        request->setTag("ping");
        // The callback refers to locals of this pass, which is sound because the pass does not end
        // before done is set. It runs while this same thread drains the queue, so plain bools are
        // enough.
        request->setResponseCallback([&](engine::HttpClient*, std::shared_ptr<engine::HttpResponse> r) {
            ok = r->isSucceed();
            done = true;
        });
        if (immediate) {
            client->sendImmediate(request);
        } else {
            client->send(request);
        }
        while (!done) engine::drainMainThreadQueue();
        if (!ok) state.SkipWithError("request failed");
    }
    // By now every request has been answered; the next benchmark starts with a new client and sets
    // its own transport.
    engine::HttpClient::destroyInstance();
}

void BM_HttpClient_Queued_RoundTrip(benchmark::State& state) {
    clientRoundTrip(state, false);
}
void BM_HttpClient_Immediate_RoundTrip(benchmark::State& state) {
    clientRoundTrip(state, true);
}

}  // namespace

// Wall-clock time is used here and below because much of a round trip is spent waiting or on other
// threads, which this thread's CPU time would miss.
BENCHMARK(BM_BareCurl_RoundTrip)->UseRealTime();
BENCHMARK(BM_CurlTransport_Direct)->UseRealTime();
BENCHMARK(BM_HttpClient_Queued_RoundTrip)->UseRealTime();
BENCHMARK(BM_HttpClient_Immediate_RoundTrip)->UseRealTime();
