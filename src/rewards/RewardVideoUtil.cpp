#include "rewards/RewardVideoUtil.h"

#include "core/AppConfigParamUtil.h"
#include "core/AppSoundUtil.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"

namespace {

constexpr const char* kSuccessStep = "rewardVideoFinishedSuccessTimer";
constexpr const char* kFailStep = "rewardVideoFinishedFailTimer";

}  // namespace

RewardVideoUtil* RewardVideoUtil::getInstance() {
    // Kept by its first reference for the life of the process: it is never
    // added to a scene, so nothing else would hold it.
    static RewardVideoUtil* instance = [] {
        auto* util = new RewardVideoUtil();
        util->init();
        return util;
    }();
    return instance;
}

void RewardVideoUtil::initVideoReward() {
    requestVideoReward();
}

void RewardVideoUtil::requestVideoReward() {
    AppConfigParamUtil* config = AppConfigParamUtil::getInstance();
    if (config->isAuditStatus()) {
        BudRewardVideoAdapter::getInstance()->setDelegate(this);
        BudRewardVideoAdapter::getInstance()->requestRewardVideoAudit();
    } else if (!config->isShowBu() && config->isShowGDT()) {
        GDTRewardVideoAdapter::getInstance()->setDelegate(this);
        GDTRewardVideoAdapter::getInstance()->requestRewardVideo();
    } else {
        BudRewardVideoAdapter::getInstance()->setDelegate(this);
        BudRewardVideoAdapter::getInstance()->requestRewardVideo();
    }
}

void RewardVideoUtil::showVideoReward() {
    AppConfigParamUtil* config = AppConfigParamUtil::getInstance();
    showOutstanding = true;
    if (config->isAuditStatus()) {
        BudRewardVideoAdapter::getInstance()->setDelegate(this);
        BudRewardVideoAdapter::getInstance()->showRewardVideoAudit();
        return;
    }
    bool gdt = false;
    if (config->getAppConfigInfo().id != 0) {
        config->setMaxMod();
        gdt = !config->isShowBu() && config->isShowGDT();
    } else {
        engine::log("showVideoReward:%d", 0);
    }
    if (gdt) {
        GDTRewardVideoAdapter::getInstance()->setDelegate(this);
        GDTRewardVideoAdapter::getInstance()->showRewardVideo();
    } else {
        BudRewardVideoAdapter::getInstance()->setDelegate(this);
        BudRewardVideoAdapter::getInstance()->showRewardVideo();
    }
    config->changeShowCount();
}

void RewardVideoUtil::budRewardVideoWillShow() {
    if (!delegate) return;
    AppSoundUtil::pauseMusic();
    delegate->rewardVideoWillShow();
}

void RewardVideoUtil::gdtRewardVideoWillShow() {
    budRewardVideoWillShow();
}

void RewardVideoUtil::budRewardVideoFinished(bool rewarded) {
    finished(rewarded);
}

void RewardVideoUtil::gdtRewardVideoFinished(bool rewarded) {
    finished(rewarded);
}

void RewardVideoUtil::finished(bool rewarded) {
    // The networks may report one video twice, or report one nobody asked
    // for; only the first result of an outstanding show goes on.
    if (!showOutstanding) {
        engine::logWarn("rewarded video result dropped: no show is waiting for it");
        return;
    }
    showOutstanding = false;
    // The director's scheduler, not the node's own: this node is never on a
    // scene, and a node's timers only run while it is.
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    if (rewarded) {
        scheduler->scheduleOnce([this](float dt) { rewardVideoFinishedSuccessTimer(dt); }, this, kSuccessStep,
                                kFinishDelay, false, this);
    } else {
        scheduler->scheduleOnce([this](float dt) { rewardVideoFinishedFailTimer(dt); }, this, kFailStep,
                                kFinishDelay, false, this);
    }
}

void RewardVideoUtil::rewardVideoFinishedSuccessTimer(float) {
    if (!delegate) return;
    AppSoundUtil::resumeMusic();
    delegate->rewardVideoFinished(true, true);
}

void RewardVideoUtil::rewardVideoFinishedFailTimer(float) {
    if (!delegate) return;
    AppSoundUtil::resumeMusic();
    delegate->rewardVideoFinished(false, false);
}
