#pragma once

#include <string>

// What the Bud rewarded video tells its one listener, RewardVideoUtil.
class BudRewardVideoAdapterDelegate {
public:
    virtual void budRewardVideoWillShow() = 0;
    virtual void budRewardVideoFinished(bool rewarded) = 0;

protected:
    ~BudRewardVideoAdapterDelegate() = default;
};

// The host's Bud rewarded video, with the review-mode ("Audit") pair used
// while the store reviews the app. Each operation calls its host method anew;
// a host without it does nothing.
class BudRewardVideoAdapter {
public:
    static BudRewardVideoAdapter* getInstance();
    virtual ~BudRewardVideoAdapter() = default;

    // Virtual on purpose, like every manager's accessors; nothing overrides them.
    virtual BudRewardVideoAdapterDelegate* getDelegate() const { return delegate; }
    virtual void setDelegate(BudRewardVideoAdapterDelegate* listener) { delegate = listener; }

    void requestRewardVideo();
    void requestRewardVideoAudit();
    void showRewardVideo();
    void showRewardVideoAudit();

    // Host events, on the main thread.
    void videoWillShow();
    // Rewarded exactly when the host says "1".
    void videoFinished(const std::string& text);

private:
    BudRewardVideoAdapter() = default;
    BudRewardVideoAdapterDelegate* delegate = nullptr;
};
