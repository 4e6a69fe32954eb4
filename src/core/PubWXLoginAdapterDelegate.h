#pragma once

// The screen that waits for a WeChat login: the cash-out screen or the
// wallet hub. It registers before it starts a login and withdraws when it
// is left.
class PubWXLoginAdapterDelegate {
public:
    // True after a successful binding, once the identity and "userWxLogin" are stored.
    virtual void weiXinLoginFinished(bool ok) = 0;
    // The player's head image has been stored as "user_head_image.jpg".
    virtual void weiXinUserHeadImageFinished() = 0;

protected:
    // Never deleted through the adapter, which does not own it.
    ~PubWXLoginAdapterDelegate() = default;
};
