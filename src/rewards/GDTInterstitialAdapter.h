#pragma once

// What the GDT interstitial tells its listener; a listener may ignore both.
class GDTInterstitialAdapterDelegate {
public:
    virtual void gdtInterstitialWillShow() {}
    virtual void gdtInterstitialFinished() {}

protected:
    ~GDTInterstitialAdapterDelegate() = default;
};

// The host's GDT interstitial. Each operation calls its host method anew.
class GDTInterstitialAdapter {
public:
    static GDTInterstitialAdapter* getInstance();
    virtual ~GDTInterstitialAdapter() = default;

    // Virtual on purpose, like every manager's accessors; nothing overrides them.
    virtual GDTInterstitialAdapterDelegate* getDelegate() const { return delegate; }
    virtual void setDelegate(GDTInterstitialAdapterDelegate* listener) { delegate = listener; }

    void requestInterstitial();
    void showInterstitial();

    // Host events, on the main thread.
    void interstitialWillShow();
    void interstitialFinished();

private:
    GDTInterstitialAdapter() = default;
    GDTInterstitialAdapterDelegate* delegate = nullptr;
};
