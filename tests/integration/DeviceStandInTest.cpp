// The desktop host's device services: the ids the backend knows the player by
// stay the same from run to run of one writable folder.
#include <gtest/gtest.h>

#include "DeviceStandIn.h"
#include "core/HostActivityBridge.h"
#include "core/PubUserDefaultUtil.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/UserDefault.h"
#include "net/NetInputCheck.h"
#include "support/EngineHarness.h"
#include "support/TempDir.h"

namespace {

std::string hostText(const char* method) {
    return engine::HostBridge::callString(HostActivityBridge::kClassName, method);
}

class DeviceStandInTest : public testsupport::EngineTest {
protected:
    void use(const testsupport::TempDir& folder) {
        engine::FileUtils::getInstance()->setWritablePath(folder.path());
    }
    // The stored values and the folder path live in singletons, so both are dropped here;
    // otherwise the next test would start with this one's folder.
    void TearDown() override {
        engine::UserDefault::destroyInstance();
        testsupport::EngineTest::TearDown();
        engine::FileUtils::destroyInstance();
    }
    testsupport::TempDir one, two;
};

}  // namespace

TEST_F(DeviceStandInTest, IdsAreMadeOnceAndKeptInTheWritableFolder) {
    use(one);
    std::string uuid, android;
    {
        DeviceStandIn device;
        uuid = hostText("getOpenUUIDValue");
        android = hostText("getAndroidIDValue");
        EXPECT_EQ(uuid.size(), 36u);
        EXPECT_EQ(android.size(), 16u);
    }
    EXPECT_EQ(hostText("getOpenUUIDValue"), "") << "unregistered when the host goes";
    {
        DeviceStandIn again;
        EXPECT_EQ(hostText("getOpenUUIDValue"), uuid);
        EXPECT_EQ(hostText("getAndroidIDValue"), android);
    }
    use(two);
    DeviceStandIn other;
    EXPECT_NE(hostText("getOpenUUIDValue"), uuid);
}

TEST_F(DeviceStandInTest, DescribesTheDeviceInPairsAndKeepsConsentAndClipboard) {
    use(one);
    {
        DeviceStandIn device;
        const std::string info = hostText("getDeviceInfo");
        EXPECT_TRUE(NetInputCheck::isPairText(info)) << info;
        EXPECT_NE(info.find("mobile_type="), std::string::npos);

        PubUserDefaultUtil::setHaveAgreeSecret(true);
        EXPECT_EQ(device.agreedSecret(), "1");
        engine::HostBridge::callVoidWithString(HostActivityBridge::kClassName, "copyToClipboard", "ABC123");
        EXPECT_EQ(device.clipboard(), "ABC123");
    }
    DeviceStandIn later;
    EXPECT_EQ(later.agreedSecret(), "1");
}
