#include <gtest/gtest.h>

#include "core/AppCommentUtil.h"
#include "core/HostActivityBridge.h"
#include "core/PubCommentUtilAdapter.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/UrlOpener.h"
#include "support/FakeHost.h"

using engine::HostBridge;

namespace {
const char* const kHost = HostActivityBridge::kClassName;
}

TEST(PubCommentUtilAdapter, TextMethodsReturnWhatTheHostAnswers) {
    testsupport::FakeHost host;
    host.returns(kHost, "getOpenUUIDValue", "uuid-1");
    host.returns(kHost, "getAndroidIDValue", "android-2");
    host.returns(kHost, "getDeviceInfo", "brand=xiaomi&model=MI 9&os=10");

    EXPECT_EQ(PubCommentUtilAdapter::getOpenUUIDValue(), "uuid-1");
    // The adapter's IDFA value is answered by the host's getAndroidIDValue, so it equals the
    // Android ID.
    EXPECT_EQ(PubCommentUtilAdapter::getIDFAValue(), "android-2");
    EXPECT_EQ(PubCommentUtilAdapter::getDeviceInfo(), "brand=xiaomi&model=MI 9&os=10");
    EXPECT_EQ(AppCommentUtil::getOpenUUIDValue(), "uuid-1");
    EXPECT_EQ(AppCommentUtil::getAndroidIDValue(), "android-2");

    auto calls = host.calls();
    // Five reads make five host calls. Values asked for twice are fetched again, not remembered.
    ASSERT_EQ(calls.size(), 5u);
    for (const auto& call : calls) {
        SCOPED_TRACE(call.method);
        EXPECT_EQ(call.className, kHost);
        // JNI notation for a method with no arguments that returns a String.
        EXPECT_EQ(call.signature, "()Ljava/lang/String;");
        EXPECT_TRUE(call.args.empty());
    }
}

TEST(PubCommentUtilAdapter, ClipboardGetsTheTextThroughEitherDoor) {
    testsupport::FakeHost host;
    host.provide(kHost, "copyToClipboard", HostBridge::kVoidWithString);
    PubCommentUtilAdapter::copyToClipboard("AB12CD");
    AppCommentUtil::copyToClipboard("邀请码 XY");
    auto calls = host.callsTo("copyToClipboard");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].signature, "(Ljava/lang/String;)V");
    EXPECT_EQ(calls[0].args, std::vector<std::string>{"AB12CD"});
    // Text outside ASCII arrives unchanged.
    EXPECT_EQ(calls[1].args, std::vector<std::string>{"邀请码 XY"});
}

// Under a Java host the engine's open-URL call is this one: the address
// goes to the host as it is, through the host's static openURL.
TEST(PubCommentUtilAdapter, PagesOpenThroughTheHost) {
    testsupport::FakeHost host;
    PubCommentUtilAdapter::openURL("http://127.0.0.1:8093/zqfz_store.html");
    EXPECT_TRUE(host.calls().empty()) << "a host without openURL opens nothing";

    host.provide(kHost, "openURL", HostBridge::kVoidWithString);
    engine::UrlOpener::setHandler(&PubCommentUtilAdapter::openURL);
    engine::UrlOpener::openURL("http://127.0.0.1:8093/zqfz_secret.html");
    engine::UrlOpener::openURL("market://details?id=org.zqfz");
    engine::UrlOpener::resetHandler();
    auto calls = host.callsTo("openURL");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].signature, "(Ljava/lang/String;)V");
    EXPECT_EQ(calls[0].args, std::vector<std::string>{"http://127.0.0.1:8093/zqfz_secret.html"});
    EXPECT_EQ(calls[1].args, std::vector<std::string>{"market://details?id=org.zqfz"});
}

TEST(PubCommentUtilAdapter, MissingMethodsAreNoOpsWithEmptyText) {
    testsupport::FakeHost host;
    // Right names on another class, or a wrong signature, do not count.
    host.returns("org/other/Activity", "getOpenUUIDValue", "elsewhere");
    // The name is right but the method is registered as returning nothing, so a lookup for one
    // that returns a string does not find it. The clipboard method below is likewise registered
    // without its string argument.
    host.provide(kHost, "getDeviceInfo", HostBridge::kVoid);
    host.provide(kHost, "copyToClipboard", HostBridge::kVoid);

    EXPECT_EQ(PubCommentUtilAdapter::getOpenUUIDValue(), "");
    EXPECT_EQ(PubCommentUtilAdapter::getIDFAValue(), "");
    EXPECT_EQ(PubCommentUtilAdapter::getDeviceInfo(), "");
    PubCommentUtilAdapter::copyToClipboard("AB12CD");
    // A mismatch is noticed before the call, so no host method runs at all.
    EXPECT_TRUE(host.calls().empty());

    // A host method that hands back nothing reads as "".
    host.provide(kHost, "getDeviceInfo", HostBridge::kString);
    EXPECT_EQ(PubCommentUtilAdapter::getDeviceInfo(), "");
    // One call was recorded, so this time the empty text came from the host and not from a failed
    // lookup.
    EXPECT_EQ(host.count("getDeviceInfo"), 1u);
}
