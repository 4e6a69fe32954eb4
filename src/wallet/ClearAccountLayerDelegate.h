#pragma once

// Hears the account-cancellation popup: the player confirmed (before the
// request goes out; the popup stays) or refused (just before it closes).
class ClearAccountLayerDelegate {
public:
    virtual void clearAccountLayerOK() = 0;
    virtual void clearAccountLayerCancel() = 0;
};
