#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/HttpTransport.h"

namespace engine {

// HTTP and HTTPS through libcurl. Each worker thread keeps one handle, so a
// thread that sends one request after another reuses its connection; a
// request that must go out once (HttpRequest::isSendOnce) takes a fresh one.
// Certificates and host names are verified; no proxy is taken from the
// environment; only http and https addresses are fetched.
class CurlTransport : public HttpTransport {
public:
    struct Options {
        long connectTimeoutMs = 10000;
        long timeoutMs = 30000;
        // A CA bundle for development servers; empty uses the system's.
        std::string caFile;
    };

    static constexpr const char* kConnectTimeoutSetting = "http_connect_timeout_ms";
    static constexpr const char* kTimeoutSetting = "http_timeout_ms";
    static constexpr const char* kCaFileSetting = "http_ca_file";

    explicit CurlTransport(Options options);
    CurlTransport() : CurlTransport(Options()) {}
    static std::shared_ptr<CurlTransport> fromSettings();

    const Options& options() const { return options_; }
    void perform(const HttpRequest& request, HttpResponse& response) override;
    void cancelTransfers() override;

    struct Transfer;

private:
    Options options_;
    std::mutex transfersMutex_;
    std::vector<Transfer*> transfers_;  // under way, to wake when cancelled
};

}  // namespace engine
