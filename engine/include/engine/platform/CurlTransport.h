#pragma once

#include <memory>
#include <string>

#include "engine/platform/HttpTransport.h"

namespace engine {

// HTTP and HTTPS through libcurl. Each worker thread keeps one handle, so a
// thread that sends one request after another reuses its connection.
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

private:
    Options options_;
};

}  // namespace engine
