#include "core/JniTestHelper.h"

#include <string>

#include "core/PubWXLoginAdapter.h"
#include "engine/base/MainThread.h"
#include "rewards/BudRewardVideoAdapter.h"
#include "rewards/BudScreenVideoAdapter.h"
#include "rewards/GDTInterstitialAdapter.h"
#include "rewards/GDTRewardVideoAdapter.h"
#include "rewards/RewardVideoUtil.h"

namespace {

std::string copied(const char* text) {
    // Building a std::string from a null pointer is undefined, so null turns into empty text here.
    return text ? text : "";
}

}  // namespace

void winXinLoginOnResp(const std::string& code) {
    engine::runOnMainThread([code] { PubWXLoginAdapter::getInstance()->managerDidRecvAuthResponse(code); });
}

void winXinLoginOnResp(const char* code) {
    winXinLoginOnResp(copied(code));
}

void gdtRewardVideoWillShow() {
    engine::runOnMainThread([] { GDTRewardVideoAdapter::getInstance()->videoWillShow(); });
}

void gdtRewardVideoFinished(const std::string& result) {
    engine::runOnMainThread([result] { GDTRewardVideoAdapter::getInstance()->videoFinished(result); });
}

void gdtRewardVideoFinished(const char* result) {
    gdtRewardVideoFinished(copied(result));
}

void budRewardVideoWillShow() {
    engine::runOnMainThread([] { BudRewardVideoAdapter::getInstance()->videoWillShow(); });
}

void budRewardVideoFinished(const std::string& result) {
    engine::runOnMainThread([result] { BudRewardVideoAdapter::getInstance()->videoFinished(result); });
}

void budRewardVideoFinished(const char* result) {
    budRewardVideoFinished(copied(result));
}

void gdtInterstitialWillShow() {
    engine::runOnMainThread([] { GDTInterstitialAdapter::getInstance()->interstitialWillShow(); });
}

void gdtInterstitialFinished() {
    engine::runOnMainThread([] { GDTInterstitialAdapter::getInstance()->interstitialFinished(); });
}

void budScreenVideoWillShow() {
    engine::runOnMainThread([] { BudScreenVideoAdapter::getInstance()->videoWillShow(); });
}

void budScreenVideoFinished() {
    engine::runOnMainThread([] { BudScreenVideoAdapter::getInstance()->videoFinished(); });
}

void requestNextRewardVideo() {
    engine::runOnMainThread([] { RewardVideoUtil::getInstance()->requestVideoReward(); });
}
