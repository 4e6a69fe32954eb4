#pragma once

// The play screen that asked for an interstitial.
class InterstitialUtilDelegate {
public:
    virtual void interstitialWillShow() = 0;
    virtual void interstitialFinished() = 0;

protected:
    ~InterstitialUtilDelegate() = default;
};
