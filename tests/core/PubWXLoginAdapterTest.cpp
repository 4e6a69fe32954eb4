// The login adapter between the host and the backend client.
#include <gtest/gtest.h>

#include <thread>

#include "core/JniTestHelper.h"
#include "core/PubWXLoginAdapter.h"
#include "core/RecordingLoginListener.h"
#include "net/NetTestEnv.h"

namespace {

PubWXLoginAdapter* adapter() {
    return PubWXLoginAdapter::getInstance();
}

class PubWXLoginAdapterTest : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        adapter()->setDelegate(&login);
    }
    // The adapter is a singleton that outlives the fixture, so its pointer to login is taken back
    // before that member is destroyed. The order mirrors SetUp().
    void TearDown() override {
        adapter()->setDelegate(nullptr);
        NetTest::TearDown();
    }
    RecordingLoginListener login;
};

TEST_F(PubWXLoginAdapterTest, OnlyOkIsASuccessAndNobodyIsToldWithoutAListener) {
    struct Case {
        const char* status;
        const char* told;
    };
    // The status must match "ok" exactly. A change of case, a trailing space or a newline turns it
    // into a failure, and the listener is still told once.
    const Case cases[] = {
        {"ok", "finished true"}, {"OK", "finished false"},    {"ok ", "finished false"},
        {"", "finished false"},  {"error", "finished false"}, {"ok\n", "finished false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        login.calls.clear();
        adapter()->managerDidRecvUserInfoResponse(c.status);
        EXPECT_EQ(login.calls, std::vector<std::string>{c.told});
    }
    login.calls.clear();
    adapter()->managerDidRecvUserImageResponse();
    EXPECT_EQ(login.calls, std::vector<std::string>{"headImage"});

    adapter()->setDelegate(nullptr);
    EXPECT_EQ(adapter()->getDelegate(), nullptr);
    login.calls.clear();
    adapter()->managerDidRecvUserInfoResponse("ok");
    adapter()->managerDidRecvUserImageResponse();
    winXinLoginOnResp("");
    EXPECT_TRUE(login.calls.empty());
}

TEST_F(PubWXLoginAdapterTest, LoginAsksTheHostWhenItHasTheMethod) {
    // Without the method on the host, the request has to pass quietly and record no call.
    adapter()->weiXinlogin();
    EXPECT_TRUE(host.callsTo("weiXinLogin").empty());

    host.provide(HostActivityBridge::kClassName, "weiXinLogin", "()V");
    adapter()->weiXinlogin();
    auto calls = host.callsTo("weiXinLogin");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].className, HostActivityBridge::kClassName);
    EXPECT_EQ(calls[0].signature, "()V");
    // Nothing more happens until the host sends a code.
    EXPECT_TRUE(login.calls.empty());
    EXPECT_EQ(http->arrived(), 0u);
}

TEST_F(PubWXLoginAdapterTest, ACodeFromAHostThreadIsTakenOnTheMainThreadAtTheNextFrame) {
    host.provide(HostActivityBridge::kClassName, "weiXinLogin", "()V");
    // The host answers from a thread of its own; the entry returns before anything is done.
    std::string code = "";
    // The thread is joined inside the host call, so the entry has already returned when
    // weiXinlogin() does. An empty call list at that point shows that the code was queued for the
    // frame. code is captured by reference, so the second login sends the new value.
    host.onCall("weiXinLogin", [&code](const testsupport::FakeHost::Call&) {
        std::thread([&code] { winXinLoginOnResp(code.c_str()); }).join();
    });

    adapter()->weiXinlogin();
    EXPECT_TRUE(login.calls.empty());
    testsupport::frame();
    // An empty code ends the login as failed without a backend request, whereas CODE-9 below goes
    // out as the code parameter of the access token request.
    EXPECT_EQ(login.calls, std::vector<std::string>{"finished false"});
    EXPECT_TRUE(login.allOnMainThread);
    EXPECT_EQ(http->arrived(), 0u);

    code = "CODE-9";
    adapter()->weiXinlogin();
    testsupport::frame();
    ASSERT_TRUE(http->waitForRequests(1));
    EXPECT_EQ(http->request(0).tag, "getWeiXinAccessToken");
    EXPECT_NE(http->request(0).url.find("&code=CODE-9"), std::string::npos);
}

}  // namespace
