#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/HttpRequest.h"

namespace engine {

// The outcome of one request. Succeeded means the transfer completed,
// whatever the HTTP status; the body holds the bytes exactly as received.
class HttpResponse {
public:
    explicit HttpResponse(std::shared_ptr<HttpRequest> request) : request_(std::move(request)) {}

    const std::shared_ptr<HttpRequest>& getHttpRequest() const { return request_; }

    bool isSucceed() const { return succeed_; }
    void setSucceed(bool succeed) { succeed_ = succeed; }

    long getResponseCode() const { return responseCode_; }
    void setResponseCode(long code) { responseCode_ = code; }

    const std::vector<char>& getResponseData() const { return data_; }
    std::vector<char>& responseData() { return data_; }
    void setResponseData(std::vector<char> data) { data_ = std::move(data); }
    std::string getResponseDataString() const { return std::string(data_.begin(), data_.end()); }

    const std::string& getErrorBuffer() const { return error_; }
    void setErrorBuffer(std::string error) { error_ = std::move(error); }

private:
    std::shared_ptr<HttpRequest> request_;
    bool succeed_ = false;
    long responseCode_ = 0;
    std::vector<char> data_;
    std::string error_;
};

}  // namespace engine
