#pragma once

// The popup waiting for a rewarded video. It registers just before it asks
// for a show and withdraws when it goes (see core/ListenerSlot.h).
class RewardVideoUtilDelegate {
public:
    virtual void rewardVideoWillShow() = 0;
    // Both true when the network paid the reward, both false otherwise.
    virtual void rewardVideoFinished(bool rewarded, bool verified) = 0;

protected:
    ~RewardVideoUtilDelegate() = default;
};
