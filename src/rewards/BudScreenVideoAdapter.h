#pragma once

// What Bud's full-screen video tells its one listener, InterstitialUtil.
class BudScreenVideoAdapterDelegate {
public:
    virtual void budScreenVideoWillShow() = 0;
    virtual void budScreenVideoFinished() = 0;

protected:
    ~BudScreenVideoAdapterDelegate() = default;
};

// The host's Bud full-screen video. Each operation calls its host method anew.
class BudScreenVideoAdapter {
public:
    static BudScreenVideoAdapter* getInstance();
    virtual ~BudScreenVideoAdapter() = default;

    // Virtual on purpose, like every manager's accessors; nothing overrides them.
    virtual BudScreenVideoAdapterDelegate* getDelegate() const { return delegate; }
    virtual void setDelegate(BudScreenVideoAdapterDelegate* listener) { delegate = listener; }

    void requestVideo();
    void showVideo();

    // Host events, on the main thread.
    void videoWillShow();
    void videoFinished();

private:
    BudScreenVideoAdapter() = default;
    BudScreenVideoAdapterDelegate* delegate = nullptr;
};
