#pragma once

#include <string>

#include "core/PubWXLoginAdapterDelegate.h"

// The WeChat login between the host and the backend client: asks the host
// to authorize, hands the code it sends back to the backend client's WeChat
// chain and tells the waiting screen how the chain ended. Main thread only;
// the host's code arrives through winXinLoginOnResp (core/JniTestHelper.h).
class PubWXLoginAdapter {
public:
    static PubWXLoginAdapter* getInstance();
    virtual ~PubWXLoginAdapter() = default;

    // Virtual on purpose, like every manager's accessors; nothing overrides them.
    virtual PubWXLoginAdapterDelegate* getDelegate() const { return delegate; }
    virtual void setDelegate(PubWXLoginAdapterDelegate* listener) { delegate = listener; }

    // Shows WeChat's authorization in the host; a host without it does nothing.
    void weiXinlogin();

    // The host's authorization code; empty when the player did not authorize.
    void managerDidRecvAuthResponse(std::string code);
    void getUserInfo(std::string code);

    // The end of the chain: "ok" after a successful binding, anything else is a failure.
    void managerDidRecvUserInfoResponse(std::string status);
    // The player's head image has been stored.
    void managerDidRecvUserImageResponse();

private:
    PubWXLoginAdapter() = default;
    PubWXLoginAdapter(const PubWXLoginAdapter&) = delete;
    PubWXLoginAdapter& operator=(const PubWXLoginAdapter&) = delete;

    PubWXLoginAdapterDelegate* delegate = nullptr;
};
