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
    // Called from another thread when the client stops: the transfers under
    // way end soon, as failed. Transfers that start later are not affected;
    // the client calls it again until its threads are done.
    virtual void cancelTransfers() {}
};

}  // namespace engine
