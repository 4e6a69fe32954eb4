/*
 * Carries out one HTTP request at a time on the calling thread with libcurl and fills in the
 * response. Each thread keeps its own curl handle, so several threads can call perform on one
 * transport without sharing a handle. Options are read once at construction, so a later change in
 * Settings needs a new transport.
 */
#include "engine/platform/CurlTransport.h"

#include <curl/curl.h>

#include <mutex>

#include "engine/base/Log.h"
#include "engine/platform/Settings.h"

namespace engine {
namespace {

// Frees the handle when its thread ends. A long-lived worker thread therefore reuses its
// connections, while a thread started for one request begins with none.
struct ThreadHandle {
    CURL* curl = nullptr;
    ~ThreadHandle() {
        if (curl) curl_easy_cleanup(curl);
    }
};

thread_local ThreadHandle t_handle;

// curl treats a return value other than the number of bytes offered as a write error and aborts
// the transfer.
size_t appendBody(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::vector<char>*>(user);
    body->insert(body->end(), data, data + size * count);
    return size * count;
}

}  // namespace

CurlTransport::CurlTransport(Options options) : options_(std::move(options)) {
    static std::once_flag once;
    // curl_global_init must come before other curl use and run once, even if several threads build
    // transports.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::shared_ptr<CurlTransport> CurlTransport::fromSettings() {
    auto* settings = Settings::getInstance();
    Options o;
    // The defaults in Options serve as fallbacks for settings that are absent or not numbers.
    o.connectTimeoutMs = static_cast<long>(settings->getInt(kConnectTimeoutSetting, o.connectTimeoutMs));
    o.timeoutMs = static_cast<long>(settings->getInt(kTimeoutSetting, o.timeoutMs));
    o.caFile = settings->getString(kCaFileSetting, "");
    return std::make_shared<CurlTransport>(o);
}

void CurlTransport::perform(const HttpRequest& request, HttpResponse& response) {
    if (!t_handle.curl) t_handle.curl = curl_easy_init();
    CURL* curl = t_handle.curl;
    if (!curl) {
        response.setSucceed(false);
        response.setErrorBuffer("curl_easy_init failed");
        return;
    }
    // Reset keeps the connection cache, so keep-alive survives between requests.
    curl_easy_reset(curl);
    char error[CURL_ERROR_SIZE] = "";
    std::vector<char> body;
    bool post = request.getRequestType() == HttpRequest::Type::POST;
    // Addresses may carry keys; they stay out of the log above debug level.
    logDebug("http %s %s", post ? "POST" : "GET", request.getUrl().c_str());

    curl_easy_setopt(curl, CURLOPT_URL, request.getUrl().c_str());
    // Keeps curl from using signals for timeouts, which is unsuitable in a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options_.timeoutMs);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, options_.caFile.c_str());
    // An empty proxy string turns proxies off, including those named in environment variables.
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    // Download addresses come from server answers: no file:// or other schemes.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");

    struct curl_slist* headers = nullptr;
    if (post) {
        const auto& data = request.getRequestData();
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // The explicit size lets the body contain zero bytes; without it curl would measure with
        // strlen.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(data.size()));
        // curl does not copy the body, so request must stay unchanged until the transfer ends. An
        // empty vector may have a null data(), which would make curl ask a read callback for the
        // body, hence the "".
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, data.empty() ? "" : data.data());
        // No 100-continue round trip for larger bodies.
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }

    CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    // Stays 0 if no answer arrived, for example when the connection failed.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    // The handle must not keep pointers into this frame.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);

    response.setResponseCode(status);
    response.setResponseData(std::move(body));
    // Success means the transfer finished, not that the server agreed: a 404 counts as success
    // with code 404. After a failure the response can still hold part of a body.
    response.setSucceed(rc == CURLE_OK);
    if (rc != CURLE_OK) {
        // curl may leave the buffer empty, in which case the general text for the code is used.
        std::string text = error[0] ? error : curl_easy_strerror(rc);
        log("http request \"%s\" failed: %s", request.getTag().c_str(), text.c_str());
        response.setErrorBuffer(text);
    }
}

}  // namespace engine
