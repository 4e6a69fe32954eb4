/*
 * Checks that each listener helper fills one delegate slot of a shared service on claim and
 * empties it on release. Answers and files are two slots of the same network service, so their
 * claims overlap here to show that neither disturbs the other. The slots live in single instances,
 * which is why every claim is released before the owner goes out of scope.
 */
#include "ui/common/ServiceListeners.h"

#include <gtest/gtest.h>

#include "core/PubWXLoginAdapter.h"
#include "net/PubHttpRequestUtil.h"
#include "rewards/InterstitialUtil.h"
#include "rewards/RewardVideoUtil.h"
#include "engine/platform/FileUtils.h"
#include "support/EngineHarness.h"
#include "support/TempDir.h"

namespace {

// One object plays all the parts, so the same address is expected in each slot. The bodies are
// empty because no service is set to work here.
struct Owner : PubHttpRequestUtilDelegate,
               PubWXLoginAdapterDelegate,
               RewardVideoUtilDelegate,
               InterstitialUtilDelegate {
    void weiXinLoginFinished(bool) override {}
    void weiXinUserHeadImageFinished() override {}
    void rewardVideoWillShow() override {}
    void rewardVideoFinished(bool, bool) override {}
    void interstitialWillShow() override {}
    void interstitialFinished() override {}
};

}  // namespace

TEST(ServiceListeners, EachSlotIsTheServicesOwn) {
    testsupport::resetEngine();
    testsupport::TempDir dir;
    engine::FileUtils::getInstance()->setWritablePath(dir.path());
    Owner owner;
    auto* net = PubHttpRequestUtil::getInstance();
    auto answers = backendAnswerListener(&owner);
    auto files = backendFileListener(&owner);
    auto login = weiXinLoginListener(&owner);
    auto video = rewardVideoListener(&owner);
    auto interstitial = interstitialListener(&owner);

    answers.claim();
    EXPECT_EQ(net->getDelegate(), &owner);
    // Claiming the answers must leave the file slot alone.
    EXPECT_EQ(net->getFileLoadDelegate(), nullptr);
    files.claim();
    EXPECT_EQ(net->getFileLoadDelegate(), &owner);
    answers.release();
    EXPECT_EQ(net->getDelegate(), nullptr);
    // Releasing one slot keeps the other, though both hold the same owner.
    EXPECT_EQ(net->getFileLoadDelegate(), &owner);
    files.release();
    EXPECT_EQ(net->getFileLoadDelegate(), nullptr);

    login.claim();
    video.claim();
    interstitial.claim();
    EXPECT_EQ(PubWXLoginAdapter::getInstance()->getDelegate(), &owner);
    EXPECT_EQ(RewardVideoUtil::getInstance()->getDelegate(), &owner);
    EXPECT_EQ(InterstitialUtil::getInstance()->getDelegate(), &owner);
    login.release();
    video.release();
    interstitial.release();
    EXPECT_EQ(PubWXLoginAdapter::getInstance()->getDelegate(), nullptr);
    EXPECT_EQ(RewardVideoUtil::getInstance()->getDelegate(), nullptr);
    EXPECT_EQ(InterstitialUtil::getInstance()->getDelegate(), nullptr);
    // The instance still points at the temporary directory, which ends with this test.
    engine::FileUtils::destroyInstance();
}
