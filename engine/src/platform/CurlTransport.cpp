#include "engine/platform/CurlTransport.h"

#include <curl/curl.h>

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/platform/Settings.h"

namespace engine {

struct CurlTransport::Transfer {
    CURLM* multi = nullptr;
    bool cancelled = false;  // under transfersMutex_
};

namespace {

// One easy handle in one multi handle per thread: the multi keeps the
// connections for the next request, and lets another thread wake a transfer
// that is waiting on the network.
struct ThreadHandle {
    CURL* curl = nullptr;
    CURLM* multi = nullptr;
    ~ThreadHandle() {
        if (multi) curl_multi_cleanup(multi);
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

void CurlTransport::cancelTransfers() {
    std::lock_guard<std::mutex> lock(transfersMutex_);
    for (Transfer* t : transfers_) {
        t->cancelled = true;
        curl_multi_wakeup(t->multi);
    }
}

void CurlTransport::perform(const HttpRequest& request, HttpResponse& response) {
    if (!t_handle.curl) t_handle.curl = curl_easy_init();
    if (!t_handle.multi) t_handle.multi = curl_multi_init();
    CURL* curl = t_handle.curl;
    CURLM* multi = t_handle.multi;
    if (!curl || !multi) {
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
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options_.timeoutMs);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, options_.caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    // Download addresses come from server answers: no file:// or other schemes.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // On a kept connection that the server or the network has dropped, curl
    // sends the request again on a new one when no answer byte came back; the
    // backend may have acted on the first copy already (coins paid twice). A
    // fresh connection is never retried, so a write goes out once.
    if (request.isSendOnce()) curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);

    struct curl_slist* headers = nullptr;
    if (post) {
        const auto& data = request.getRequestData();
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(data.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, data.empty() ? "" : data.data());
        // No 100-continue round trip for larger bodies.
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }

    Transfer transfer;
    transfer.multi = multi;
    {
        std::lock_guard<std::mutex> lock(transfersMutex_);
        transfers_.push_back(&transfer);
    }
    CURLcode rc = CURLE_OK;
    const char* failure = nullptr;  // set when the transfer did not end by itself
    if (curl_multi_add_handle(multi, curl) != CURLM_OK) {
        rc = CURLE_FAILED_INIT;
        failure = "curl_multi_add_handle failed";
    } else {
        for (;;) {
            int running = 0;
            const CURLMcode mc = curl_multi_perform(multi, &running);
            bool done = false;
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg == CURLMSG_DONE && message->easy_handle == curl) {
                    rc = message->data.result;
                    done = true;
                }
            }
            if (done) break;
            if (mc != CURLM_OK) {
                rc = CURLE_FAILED_INIT;
                failure = curl_multi_strerror(mc);
                break;
            }
            {
                std::lock_guard<std::mutex> lock(transfersMutex_);
                if (transfer.cancelled) {
                    rc = CURLE_ABORTED_BY_CALLBACK;
                    failure = "transfer cancelled: the HTTP client stopped";
                    break;
                }
            }
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // A transfer removed before its end closes its connection, so a
        // cancelled one leaves nothing half-read in the cache.
        curl_multi_remove_handle(multi, curl);
    }
    {
        std::lock_guard<std::mutex> lock(transfersMutex_);
        transfers_.erase(std::find(transfers_.begin(), transfers_.end(), &transfer));
    }

    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    // The handle must not keep pointers into this frame.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);

    response.setResponseCode(status);
    response.setResponseData(std::move(body));
    response.setSucceed(rc == CURLE_OK);
    if (rc != CURLE_OK) {
        std::string text = failure ? failure : error[0] ? error : curl_easy_strerror(rc);
        log("http request \"%s\" failed: %s", request.getTag().c_str(), text.c_str());
        response.setErrorBuffer(text);
    }
}

}  // namespace engine
