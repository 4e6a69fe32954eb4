#pragma once

#include "engine/platform/HttpRequest.h"
#include "engine/platform/HttpResponse.h"

namespace engine {

// Moves the bytes of one request. The client calls it on its worker threads,
// several at once when immediate requests are in flight; it blocks until the
// transfer ends and fills the response.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual void perform(const HttpRequest& request, HttpResponse& response) = 0;
};

}  // namespace engine
