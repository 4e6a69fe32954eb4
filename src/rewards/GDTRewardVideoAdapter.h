#pragma once

#include <string>

// What the GDT rewarded video tells its one listener, RewardVideoUtil.
class GDTRewardVideoAdapterDelegate {
public:
    virtual void gdtRewardVideoWillShow() = 0;
    virtual void gdtRewardVideoFinished(bool rewarded) = 0;

protected:
    ~GDTRewardVideoAdapterDelegate() = default;
};

// The host's GDT rewarded video. Each operation calls its host method anew;
// a host without it does nothing. The host's events arrive through the
// native entries of core/JniTestHelper.h.
class GDTRewardVideoAdapter {
public:
    static GDTRewardVideoAdapter* getInstance();
    virtual ~GDTRewardVideoAdapter() = default;

    // Virtual on purpose, like every manager's accessors; nothing overrides them.
    virtual GDTRewardVideoAdapterDelegate* getDelegate() const { return delegate; }
    virtual void setDelegate(GDTRewardVideoAdapterDelegate* listener) { delegate = listener; }

    void requestRewardVideo();
    void showRewardVideo();

    // Host events, on the main thread.
    void videoWillShow();
    // Rewarded exactly when the host says "1".
    void videoFinished(const std::string& text);

private:
    GDTRewardVideoAdapter() = default;
    GDTRewardVideoAdapterDelegate* delegate = nullptr;
};
