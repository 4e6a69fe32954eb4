#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Declared only, because HttpResponse.h includes this header.
class HttpClient;
class HttpResponse;

using HttpResponseCallback = std::function<void(HttpClient* client, std::shared_ptr<HttpResponse> response)>;

// One request: address, method, body bytes, a tag that comes back with the
// answer, and the callback that receives it on the main thread.
class HttpRequest {
public:
    enum class Type { GET, POST };

    static std::shared_ptr<HttpRequest> create() { return std::make_shared<HttpRequest>(); }

    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }

    void setRequestType(Type type) { type_ = type; }
    Type getRequestType() const { return type_; }

    // Copies the bytes, zeros included, so the caller's buffer may go afterwards; size 0 leaves an
    // empty body.
    void setRequestData(const char* data, size_t size) { data_.assign(data, data + size); }
    void setRequestData(const std::string& data) { data_.assign(data.begin(), data.end()); }
    const std::vector<char>& getRequestData() const { return data_; }

    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }

    // A write the backend must see once: it goes out on a fresh connection,
    // so a connection that died in the keep-alive cache cannot make the
    // transport send it again. POST requests are always sent so.
    void setSendOnce(bool once) { sendOnce_ = once; }
    bool isSendOnce() const { return sendOnce_ || type_ == Type::POST; }

    // A callback that captures this request's own shared_ptr forms a cycle and keeps the request
    // alive.
    void setResponseCallback(HttpResponseCallback callback) { callback_ = std::move(callback); }
    const HttpResponseCallback& getResponseCallback() const { return callback_; }

private:
    std::string url_;
    Type type_ = Type::GET;
    std::vector<char> data_;
    std::string tag_;
    bool sendOnce_ = false;
    HttpResponseCallback callback_;
};

}  // namespace engine
