#pragma once

#include "engine/scene/Node.h"
#include "rewards/BudRewardVideoAdapter.h"
#include "rewards/GDTRewardVideoAdapter.h"
#include "rewards/RewardVideoUtilDelegate.h"

// The one way to a rewarded video: picks the network from the remote
// switches and the stored rotation, asks its adapter to preload or show, and
// tells the popup that asked how the video ended, 0.1 s after the network
// said so. Each show is answered once: a second result, or one that no show
// asked for, is dropped, so one video never pays twice. Main thread only.
class RewardVideoUtil : public engine::Node,
                        public GDTRewardVideoAdapterDelegate,
                        public BudRewardVideoAdapterDelegate {
public:
    static RewardVideoUtil* getInstance();

    // Virtual on purpose, like every manager's accessors; nothing overrides them.
    virtual RewardVideoUtilDelegate* getDelegate() const { return delegate; }
    virtual void setDelegate(RewardVideoUtilDelegate* listener) { delegate = listener; }

    void budRewardVideoWillShow() override;
    void budRewardVideoFinished(bool rewarded) override;
    void gdtRewardVideoWillShow() override;
    void gdtRewardVideoFinished(bool rewarded) override;

    void initVideoReward();
    // Preloads a video of the network whose turn it is.
    void requestVideoReward();
    // Shows one and moves the rotation on; the outcome reaches the listener.
    void showVideoReward();

    // A show has been asked for and its result has not arrived yet.
    bool hasShowOutstanding() const { return showOutstanding; }

    // The steps 0.1 s after the network's result.
    void rewardVideoFinishedSuccessTimer(float dt);
    void rewardVideoFinishedFailTimer(float dt);

    static constexpr float kFinishDelay = 0.1f;

protected:
    RewardVideoUtil() = default;

private:
    void finished(bool rewarded);

    RewardVideoUtilDelegate* delegate = nullptr;
    bool showOutstanding = false;
};
