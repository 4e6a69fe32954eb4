#include "WeChatLoginStandIn.h"

#include <system_error>

#include "core/AppCommentUtil.h"
#include "core/HostActivityBridge.h"
#include "core/JniTestHelper.h"
#include "engine/base/Log.h"
#include "engine/platform/CurlTransport.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/HttpRequest.h"
#include "engine/platform/HttpResponse.h"
#include "engine/platform/Settings.h"
#include "net/JsonFieldReader.h"

namespace {

const char* const kMethod = "weiXinLogin";

}  // namespace

WeChatLoginStandIn::WeChatLoginStandIn() {
    engine::HostBridge::registerVoid(HostActivityBridge::kClassName, kMethod, [this] { authorize(); });
}

WeChatLoginStandIn::~WeChatLoginStandIn() {
    // Unregistering comes first, so that the bridge starts no new authorization while the
    // remaining threads are joined.
    engine::HostBridge::unregisterMethod(HostActivityBridge::kClassName, kMethod, engine::HostBridge::kVoid);
    std::lock_guard<std::mutex> lock(mutex_);
    for (Worker& w : workers_) w.thread.join();
}

std::string WeChatLoginStandIn::codeAddress() {
    const engine::Settings* settings = engine::Settings::getInstance();
    const std::string host = settings->getString("server_host", "127.0.0.1");
    const int64_t port = settings->getInt("api_port", 6001);
    const std::string user = settings->getString(kUserSetting, "dev");
    // Only the user is encoded, since that setting may hold characters with a meaning in a query.
    return "http://" + host + ":" + std::to_string(port) +
           "/dev/wxcode?user=" + AppCommentUtil::UrlEncode(user);
}

std::string WeChatLoginStandIn::codeFrom(const engine::HttpResponse& response) {
    if (!response.isSucceed() || response.getResponseCode() != 200) return "";
    // Read as the game reads its answers: without recursion, so that a deep answer cannot exhaust the stack.
    const JsonFieldReader::Answer answer(response.getResponseDataString());
    std::string code;
    JsonFieldReader::readString(answer.top(), "code", code);
    return code;
}

void WeChatLoginStandIn::authorize() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Authorizations that have ended give back their threads.
    for (auto it = workers_.begin(); it != workers_.end();) {
        // A set flag means the thread has finished its work, so this join does not wait for the
        // network.
        if (it->done->load()) {
            it->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
    // Shared by the list entry and the thread, so the flag lives as long as either needs it.
    auto done = std::make_shared<std::atomic<bool>>(false);
    const std::string address = codeAddress();
    std::thread thread;
    try {
        // Captures the address and the flag by value and not this, so the thread does not touch
        // the object's members.
        thread = std::thread([address, done] {
            auto request = engine::HttpRequest::create();
            request->setUrl(address);
            request->setTag("devWxCode");
            engine::HttpResponse response(request);
            engine::CurlTransport::fromSettings()->perform(*request, response);
            const std::string code = codeFrom(response);
            if (code.empty())
                engine::logWarn("WeChat stand-in: no authorization code from the local backend (HTTP %ld %s)",
                                response.getResponseCode(), response.getErrorBuffer().c_str());
            winXinLoginOnResp(code.c_str());
            done->store(true);
        });
    } catch (const std::system_error& e) {
        // No thread was started, so nothing joins the list and the empty code goes out from the
        // calling thread.
        engine::logError("WeChat stand-in: no thread for the authorization: %s", e.what());
        winXinLoginOnResp("");
        return;
    }
    workers_.push_back({std::move(thread), std::move(done)});
}
