/*
 * Checks calls from the engine to the host platform, which are addressed by class name, method
 * name and a JNI-style signature. By default a call is looked up in a registry, filled directly or
 * through FakeHost, and an unknown target does nothing or yields empty text. A backend, once set,
 * takes the calls instead of the registry until it is set back to null. Both are global state, so
 * each test has to undo what it installs.
 */
#include <gtest/gtest.h>

#include "engine/platform/HostBridge.h"
#include "support/FakeHost.h"

using engine::HostBridge;

namespace {

const char* kHost = "HostActivity";

TEST(HostBridge, MissingMethodsAreNoOpsWithEmptyText) {
    HostBridge::callVoid(kHost, "weiXinLogin");
    HostBridge::callVoidWithString(kHost, "copyToClipboard", "ABC123");
    HostBridge::callVoidWithStringBool(kHost, "shareTo", "/tmp/share_image.jpg", true);
    EXPECT_EQ(HostBridge::callString(kHost, "getDeviceInfo"), "");

    // The signature is part of the name: the same method under another one is missing too.
    testsupport::FakeHost host;
    host.provide(kHost, "copyToClipboard", HostBridge::kVoidWithString);
    HostBridge::callVoid(kHost, "copyToClipboard");
    EXPECT_EQ(HostBridge::callString(kHost, "copyToClipboard"), "");
    HostBridge::callVoidWithString("OtherActivity", "copyToClipboard", "x");
    // None of the three calls above matches the provided entry: two differ in signature and one in
    // class, so the fake records nothing.
    EXPECT_TRUE(host.calls().empty());
}

TEST(HostBridge, FakeHostRecordsEveryShapeOfCallAndAnswersScriptedText) {
    testsupport::FakeHost host;
    host.provide(kHost, "weiXinLogin", HostBridge::kVoid);
    host.provide(kHost, "setHaveAgreeSecre", HostBridge::kVoidWithString);
    host.provide(kHost, "shareTo", HostBridge::kVoidWithStringBool);
    host.returns(kHost, "getOpenUUIDValue", "uuid-1");
    // provide() without scripted text still makes the method known: the call is recorded but
    // answers "".
    host.provide(kHost, "getDeviceInfo", HostBridge::kString);

    HostBridge::callVoid(kHost, "weiXinLogin");
    HostBridge::callVoidWithString(kHost, "setHaveAgreeSecre", "0");
    HostBridge::callVoidWithStringBool(kHost, "shareTo", "/w/share_image.jpg", false);
    EXPECT_EQ(HostBridge::callString(kHost, "getOpenUUIDValue"), "uuid-1");
    EXPECT_EQ(HostBridge::callString(kHost, "getDeviceInfo"), "");

    auto calls = host.calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].signature, "()V");
    EXPECT_EQ(calls[1].method, "setHaveAgreeSecre");
    EXPECT_EQ(calls[1].args, std::vector<std::string>{"0"});
    EXPECT_EQ(calls[2].signature, "(Ljava/lang/String;Z)V");
    // The fake stores arguments as text, so the bool arrives as "false".
    EXPECT_EQ(calls[2].args, (std::vector<std::string>{"/w/share_image.jpg", "false"}));
    EXPECT_EQ(calls[3].signature, "()Ljava/lang/String;");
    EXPECT_EQ(host.count("getDeviceInfo"), 1u);
}

TEST(HostBridge, LookupHappensAtEachCall) {
    std::string clipboard;
    HostBridge::registerVoidWithString(kHost, "copyToClipboard",
                                       [&](const std::string& t) { clipboard = t; });
    HostBridge::callVoidWithString(kHost, "copyToClipboard", "first");
    // The handler holds a reference to the local clipboard, so it has to be gone before this test
    // returns. The second call then finds nothing and leaves "first" in place.
    HostBridge::unregisterMethod(kHost, "copyToClipboard", HostBridge::kVoidWithString);
    HostBridge::callVoidWithString(kHost, "copyToClipboard", "second");
    EXPECT_EQ(clipboard, "first");
    {
        testsupport::FakeHost host;
        host.returns(kHost, "getAndroidIDValue", "android-7");
        EXPECT_EQ(HostBridge::callString(kHost, "getAndroidIDValue"), "android-7");
    }
    // The method disappeared with the fake host at the end of the block, so the same call now
    // falls back to empty text.
    EXPECT_FALSE(HostBridge::hasMethod(kHost, "getAndroidIDValue", HostBridge::kString));
    EXPECT_EQ(HostBridge::callString(kHost, "getAndroidIDValue"), "");
}

}  // namespace

namespace {

// Answers every call with its own name, as if the host had every method.
class EchoBackend : public HostBridge::Backend {
public:
    // Each call is noted as class.method, signature, a space and the argument count, for example
    // "HostActivity.getDeviceInfo()Ljava/lang/String; 0". The result pointer may be null, so it is
    // checked before the name is written to it.
    bool call(const std::string& className, const std::string& method, const std::string& signature,
              const std::vector<HostBridge::Arg>& args, std::string* result) override {
        seen.push_back(className + "." + method + signature + " " + std::to_string(args.size()));
        if (result) *result = method;
        return true;
    }
    bool hasMethod(const std::string&, const std::string&, const std::string&) override { return true; }
    std::vector<std::string> seen;
};

TEST(HostBridge, CallsGoToTheBackendInPlaceAndTheRegistryComesBack) {
    std::string clipboard;
    HostBridge::registerVoidWithString(kHost, "copyToClipboard",
                                       [&](const std::string& t) { clipboard = t; });
    EchoBackend echo;
    // The bridge is given the address of a local, so it must be reset to null before echo goes out
    // of scope.
    HostBridge::setBackend(&echo);
    HostBridge::callVoidWithString(kHost, "copyToClipboard", "to the backend");
    HostBridge::callVoidWithStringBool(kHost, "shareTo", "/w/share_image.jpg", true);
    EXPECT_EQ(HostBridge::callString(kHost, "getDeviceInfo"), "getDeviceInfo");
    EXPECT_TRUE(HostBridge::hasMethod(kHost, "anything", HostBridge::kVoid));
    // The registered handler for this very method stays untouched while the backend is set.
    EXPECT_EQ(clipboard, "");
    EXPECT_EQ(echo.seen, (std::vector<std::string>{"HostActivity.copyToClipboard(Ljava/lang/String;)V 1",
                                                   "HostActivity.shareTo(Ljava/lang/String;Z)V 2",
                                                   "HostActivity.getDeviceInfo()Ljava/lang/String; 0"}));

    // Null switches back to the registry, whose earlier entries were kept: the handler registered
    // at the top answers again, and "anything" is unknown once more.
    HostBridge::setBackend(nullptr);
    HostBridge::callVoidWithString(kHost, "copyToClipboard", "to the registry");
    EXPECT_EQ(clipboard, "to the registry");
    EXPECT_FALSE(HostBridge::hasMethod(kHost, "anything", HostBridge::kVoid));
    // Drops the handler that refers to the local clipboard.
    HostBridge::clear();
}

}  // namespace
