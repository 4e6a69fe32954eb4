// The WeChat login chain: the access token, the profile, the binding and the
// head image, with the scripted transport and the fake host.
#include <gtest/gtest.h>

#include "core/JniTestHelper.h"
#include "core/PubWXLoginAdapter.h"
#include "core/RecordingLoginListener.h"
#include "net/NetTestEnv.h"

using namespace nettest;
using P = PubUserDefaultUtil;
using Request = testsupport::ScriptedHttp::Request;

namespace {

// This has to stay above kTokenUrl, which copies it during static initialization; constants in one
// source file are initialized from top to bottom.
const std::string kSecret = "fedcba9876543210fedcba9876543210";
// The code parameter comes last and is left open, so a test builds the expected address by
// appending the encoded code, as in kTokenUrl + "CODE-1".
const std::string kTokenUrl =
    "https://127.0.0.1:8443/sns/oauth2/access_token?appid=wx0123456789abcdef&secret=" + kSecret +
    "&grant_type=authorization_code&code=";
const std::string kUserInfoUrl = "https://127.0.0.1:8443/sns/userinfo?access_token=";
const std::string kBindUrl = "http://127.0.0.1:6001/mervabase/bindWxUser/";

// The arguments go into the JSON text without escaping, so they must hold no quotes or
// backslashes. Characters such as & and = are fine and reach the parser unchanged.
std::string tokenAnswer(const std::string& token, const std::string& openid) {
    return R"({"access_token":")" + token + R"(","expires_in":7200,"refresh_token":"R","openid":")" + openid +
           R"(","scope":"snsapi_userinfo","unionid":"U"})";
}

// The fixed nickname mixes Chinese characters, a space, & and =, so one profile exercises every
// kind of form encoding the binding body is checked for.
std::string profileAnswer(const std::string& openid, const std::string& headimgurl,
                          const std::string& unionid) {
    return R"({"openid":")" + openid +
           R"(","nickname":"小明 A&x=1","sex":1,"language":"zh_CN","province":"广东","city":"深圳",)"
           R"("country":"中国","headimgurl":")" +
           headimgurl + R"(","privilege":[],"unionid":")" + unionid + R"("})";
}

const std::string kHead1 = "https://img.example/head/7?s=132&t=1";
const std::string kProfile1 = profileAnswer("OPEN-1", kHead1, "UNION-1");
// The code is matched by exact case: "success" binds, while the failure table below shows
// "Success" ending as a failed login.
const std::string kBound = R"({"code":"success","errMsg":""})";
// A JPEG's first bytes, a NUL among them.
const std::string kPicture = std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) + std::string(2000, 'p');

// Fixture for walking the chain by hand. codeArrives starts a login, next takes the request that
// results, and answer releases the following step. Because a test decides when each answer is
// given, it can leave one login waiting while another one starts.
class WeChatTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        // The user ID shows up as userid=57 in both the binding body and the signature text.
        P::setUserID(57);
        PubWXLoginAdapter::getInstance()->setDelegate(&login);
    }
    void TearDown() override {
        // The adapter is a singleton that outlives the fixture, so it must let go of the listener
        // before the login member is destroyed.
        PubWXLoginAdapter::getInstance()->setDelegate(nullptr);
        NetTest::TearDown();
    }

    // A player already bound to another WeChat account.
    static void setOldLogin() {
        P::setUserWxOpenid("OLD-OPEN");
        P::setUserWxNickName("旧名");
        P::setUserWxAvatarurl("https://img.example/old.png");
        P::setUserWxUnionid("OLD-UNION");
        P::setUserWxLogin(true);
    }
    // The order is openid, nickname, avatar address, unionid, the same as in oldIdentity, so the
    // lists compare directly. The logged-in flag is not part of it and is checked separately.
    static std::vector<std::string> identity() {
        return {P::getUserWxOpenid(), P::getUserWxNickName(), P::getUserWxAvatarurl(), P::getUserWxUnionid()};
    }
    static std::vector<std::string> oldIdentity() {
        return {"OLD-OPEN", "旧名", "https://img.example/old.png", "OLD-UNION"};
    }

    // The host hands over a code, as it does after the player authorized.
    static void codeArrives(const char* code) { winXinLoginOnResp(code); }

    // The next request of the chain, once it has arrived, checked for its tag.
    Request next(const std::string& tag) {
        // On a timeout the cursor stays where it was and an empty request comes back, without the
        // tag check.
        if (!http->waitForRequests(seen + 1)) return {};
        // The cursor moves only here. A request nobody asked for therefore leaves http->arrived()
        // greater than seen, which is how several tests prove that nothing further was sent.
        Request r = http->request(seen++);
        EXPECT_EQ(r.tag, tag) << r.url;
        return r;
    }
    // The answer is addressed by the request's own index, not by arrival, so requests may be
    // answered in a different order than they were sent.
    void answer(const Request& r, const std::string& body, long status = 200) {
        answerIndex(r.index, body, status);
    }

    // A login from its code up to the binding request, which is handed back unanswered.
    Request upToBinding(const char* code, const std::string& token, const std::string& openid,
                        const std::string& profile) {
        // The steps cannot be reordered: the profile request is sent only after the token answer,
        // and the binding request only after the profile.
        codeArrives(code);
        answer(next("getWeiXinAccessToken"), tokenAnswer(token, openid));
        answer(next("getWeiXinUserInfo"), profile);
        return next("bindWxUser");
    }

    // The level is ignored, so even a debug line that holds the text counts as a hit.
    bool loggedAnywhere(const std::string& part) const {
        for (auto& [level, line] : logLines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    RecordingLoginListener login;
    // Count of requests already taken by next, and so also the index of the one it takes next.
    size_t seen = 0;
};

TEST_F(WeChatTest, ASuccessfulLoginStoresTheIdentityAfterTheBindingAndFetchesTheHeadImage) {
    host.provide(HostActivityBridge::kClassName, "weiXinLogin", "()V");
    // The fake host delivers the code from inside the weiXinLogin call, so the first request of
    // the chain is already under way when weiXinlogin returns.
    host.onCall("weiXinLogin", [](const testsupport::FakeHost::Call&) { codeArrives("CODE-1"); });
    PubWXLoginAdapter::getInstance()->weiXinlogin();
    ASSERT_EQ(host.count("weiXinLogin"), 1u);

    Request token = next("getWeiXinAccessToken");
    EXPECT_FALSE(token.isPost());
    // The token, profile and picture requests are plain GETs outside the queue; the binding is the
    // one queued POST of the chain.
    EXPECT_FALSE(token.queued);
    EXPECT_EQ(token.url, kTokenUrl + "CODE-1");
    answer(token, tokenAnswer("TOKEN-1", "OPEN-1"));

    Request profile = next("getWeiXinUserInfo");
    EXPECT_FALSE(profile.isPost());
    EXPECT_FALSE(profile.queued);
    EXPECT_EQ(profile.url, kUserInfoUrl + "TOKEN-1&openid=OPEN-1");
    answer(profile, kProfile1);

    Request bind = next("bindWxUser");
    ASSERT_TRUE(bind.isPost());
    EXPECT_TRUE(bind.queued);
    EXPECT_EQ(bind.url, kBindUrl);
    // Six fields are signed, as raw text and in alphabetical order, which differs from the order
    // in the body. The nickname, the address, check and androidid are not covered by the
    // signature.
    const std::string signature =
        signatureOf("app=501&type=2&userid=57&uuid=U-1&wx_openid=OPEN-1&wx_unionid=UNION-1");
    // The body is compared whole, so the order of the fields counts too. The values are form
    // encoded: in the nickname "A&x=1" the space before A becomes +, & becomes %26 and = becomes
    // %3D.
    EXPECT_EQ(bind.body,
              "&userid=57&app=501&uuid=U-1&type=2&wx_openid=OPEN-1&wx_nickname=%E5%B0%8F%E6%98%8E+A%26x%3D1"
              "&wx_avatarurl=https%3A%2F%2Fimg.example%2Fhead%2F7%3Fs%3D132%26t%3D1&wx_gender=1"
              "&wx_country=%E4%B8%AD%E5%9B%BD&wx_province=%E5%B9%BF%E4%B8%9C&wx_city=%E6%B7%B1%E5%9C%B3"
              "&wx_unionid=UNION-1&check=1&signature=" +
                  signature + "&androidid=A-1");
    // Nothing of the new identity is kept before the backend has bound it.
    EXPECT_EQ(identity(), (std::vector<std::string>{"", "", "", ""}));
    EXPECT_FALSE(P::getUserWxIsLogin());
    EXPECT_TRUE(login.calls.empty());
    answer(bind, kBound);

    // The values are stored as WeChat sent them, not in the encoded form used in the binding body.
    EXPECT_EQ(identity(), (std::vector<std::string>{"OPEN-1", "小明 A&x=1", kHead1, "UNION-1"}));
    EXPECT_TRUE(P::getUserWxIsLogin());
    EXPECT_EQ(PubToastUtil::recentTexts(), std::vector<std::string>{"绑定成功"});
    ASSERT_EQ(login.calls, std::vector<std::string>{"finished true"});
    // The listener noted the stored openid and login flag at the moment it was called, which
    // proves that both were written before it was told.
    EXPECT_EQ(login.openidWhenTold, "OPEN-1");
    EXPECT_TRUE(login.loggedInWhenTold);

    Request head = next("createWeiXinUserHeadImage");
    EXPECT_FALSE(head.isPost());
    EXPECT_FALSE(head.queued);
    EXPECT_EQ(head.url, kHead1);
    EXPECT_FALSE(fileExists("user_head_image.jpg"));
    answer(head, kPicture);
    // The picture contains NUL bytes, so this comparison fails if the download is handled as a C
    // string anywhere and cut short at the first one.
    EXPECT_EQ(fileText("user_head_image.jpg"), kPicture);
    EXPECT_EQ(login.calls, (std::vector<std::string>{"finished true", "headImage"}));
    EXPECT_TRUE(login.allOnMainThread);
    // Token, profile, binding and picture: one request each, with no retry or repetition.
    EXPECT_EQ(http->arrived(), 4u);

    // The secret, the token and the code reach WeChat and nothing else, at any log level.
    for (const char* credential : {kSecret.c_str(), "TOKEN-1", "CODE-1"}) {
        SCOPED_TRACE(credential);
        EXPECT_FALSE(loggedAnywhere(credential));
    }
}

// Each case plays the chain up to the step that goes wrong. An answered failure shows a toast and
// reports false; a lost request does neither. The stored identity is cleared only when the binding
// answers with exactly "fail".
TEST_F(WeChatTest, EveryFailureKeepsTheEarlierLoginAndOnlyARefusalClearsTheIdentity) {
    // One scripted reply. If lost is set, the request fails in transport, and body and status are
    // not used.
    struct Step {
        bool lost;
        std::string body;
        long status;
    };
    auto reply = [](std::string body, long status = 200) { return Step{false, std::move(body), status}; };
    const Step lost{true, "", 0};
    const Step token = reply(tokenAnswer("TOKEN-1", "OPEN-1"));
    const Step profile = reply(kProfile1);
    // Kept means the four old values survive; Cleared means all four are empty strings afterwards.
    enum Identity { Kept, Cleared };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* toast;  // empty: none
        bool told;          // weiXinLoginFinished(false)
        Identity identity;
    };
    // The number of steps is also the number of requests expected. With {token, lost} the profile
    // request fails and no binding may follow, so two requests are counted.
    const Case cases[] = {
        {"token without openid", {reply(R"({"access_token":"T"})")}, "绑定失败", true, Kept},
        {"token without access_token", {reply(R"({"openid":"O"})")}, "绑定失败", true, Kept},
        {"token of the wrong kind", {reply(R"({"access_token":7,"openid":"O"})")}, "绑定失败", true, Kept},
        {"WeChat's error", {reply(R"({"errcode":40029,"errmsg":"invalid code"})")}, "绑定失败", true, Kept},
        {"token not JSON", {reply("<html>502 Bad Gateway</html>", 502)}, "绑定失败", true, Kept},
        {"profile without openid",
         {token, reply(R"({"nickname":"新名","headimgurl":"https://x/n.png"})")},
         "绑定失败",
         true,
         Kept},
        {"profile with an empty openid",
         {token, reply(R"({"openid":"","nickname":"新名"})")},
         "绑定失败",
         true,
         Kept},
        {"refused with a message",
         {token, profile, reply(R"({"code":"fail","errMsg":"该微信已绑定"})")},
         "绑定失败：该微信已绑定",
         true,
         Cleared},
        {"refused without a message",
         {token, profile, reply(R"({"code":"fail"})")},
         "绑定失败",
         true,
         Cleared},
        {"refused, message not a text",
         {token, profile, reply(R"({"code":"fail","errMsg":3})")},
         "绑定失败",
         true,
         Cleared},
        {"code FAIL", {token, profile, reply(R"({"code":"FAIL"})")}, "绑定失败", true, Kept},
        {"code failed", {token, profile, reply(R"({"code":"failed","errMsg":"x"})")}, "绑定失败", true, Kept},
        {"code Success", {token, profile, reply(R"({"code":"Success"})")}, "绑定失败", true, Kept},
        {"code empty", {token, profile, reply(R"({"code":""})")}, "绑定失败", true, Kept},
        {"no code", {token, profile, reply(R"({"errMsg":"ok"})")}, "绑定失败", true, Kept},
        {"code not a text", {token, profile, reply(R"({"code":1})")}, "绑定失败", true, Kept},
        {"empty answer", {token, profile, reply("")}, "绑定失败", true, Kept},
        {"error page",
         {token, profile, reply("<html>500 Internal Server Error</html>", 500)},
         "绑定失败",
         true,
         Kept},
        {"token lost", {lost}, "", false, Kept},
        {"profile lost", {token, lost}, "", false, Kept},
        {"binding lost", {token, profile, lost}, "", false, Kept},
    };
    // In the order of the chain, so step i of a case answers the request tagged kTags[i].
    const char* const kTags[] = {"getWeiXinAccessToken", "getWeiXinUserInfo", "bindWxUser"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old login is written again for each case, because a refusal in the case before may
        // have cleared it.
        setOldLogin();
        PubToastUtil::clearRecent();
        login.calls.clear();
        // The transport keeps counting across cases, so each case measures its own requests from
        // this starting point.
        const size_t first = http->arrived();
        codeArrives("CODE-1");
        for (size_t i = 0; i < c.steps.size(); ++i) {
            Request r = next(kTags[i]);
            if (c.steps[i].lost)
                failIndex(r.index);
            else
                answer(r, c.steps[i].body, c.steps[i].status);
        }
        EXPECT_EQ(http->arrived() - first, c.steps.size());
        EXPECT_EQ(PubToastUtil::recentTexts(),
                  *c.toast ? std::vector<std::string>{c.toast} : std::vector<std::string>{});
        EXPECT_EQ(login.calls,
                  c.told ? std::vector<std::string>{"finished false"} : std::vector<std::string>{});
        // Four empty strings, matching the four entries of identity().
        const std::vector<std::string> none(4);
        EXPECT_EQ(identity(), c.identity == Kept ? oldIdentity() : none);
        // The logged-in flag is expected to stay set in every case, including those where a
        // refusal empties the identity.
        EXPECT_TRUE(P::getUserWxIsLogin());
        EXPECT_FALSE(fileExists("user_head_image.jpg"));
    }
}

TEST_F(WeChatTest, EmptyCodeEndsTheLoginAtOnce) {
    // The cast gives both list elements the type const char*; a bare nullptr would keep the
    // compiler from deducing the element type.
    for (const char* code : {"", static_cast<const char*>(nullptr)}) {
        login.calls.clear();
        codeArrives(code);
        EXPECT_EQ(login.calls, std::vector<std::string>{"finished false"});
    }
    // An empty or null code ends before the first request, and unlike a failed answer it shows no
    // toast.
    EXPECT_EQ(http->arrived(), 0u);
    EXPECT_TRUE(PubToastUtil::recentTexts().empty());
}

TEST_F(WeChatTest, OutsideValuesCannotAddParametersAndTheSignatureCoversTheSixAsSent) {
    // The code from the host and the token and openid from WeChat stay single values.
    codeArrives("C&secret=x");
    Request token = next("getWeiXinAccessToken");
    // If the code were appended raw, its & would start a second secret parameter. Encoded,
    // "C&secret=x" stays one value, "C%26secret%3Dx".
    EXPECT_EQ(token.url, kTokenUrl + "C%26secret%3Dx");
    answer(token, tokenAnswer("T+1/2", "O&openid=other"));
    Request profile = next("getWeiXinUserInfo");
    EXPECT_EQ(profile.url, kUserInfoUrl + "T%2B1%2F2&openid=O%26openid%3Dother");

    // The openid here differs from the one in the token answer, and the binding sends this one.
    // The sex is the text "1" and not a number, and fields missing from the profile are sent
    // empty.
    answer(profile, R"({"openid":"o&userid=1","nickname":"a b","sex":"1","city":"x=y","unionid":"u 1"})");
    Request bind = next("bindWxUser");
    // The signature is over the values as WeChat gave them; a gender that is not a number goes as 0.
    EXPECT_EQ(bind.body,
              "&userid=57&app=501&uuid=U-1&type=2&wx_openid=o%26userid%3D1&wx_nickname=a+b"
              "&wx_avatarurl=&wx_gender=0&wx_country=&wx_province=&wx_city=x%3Dy&wx_unionid=u+1"
              "&check=1&signature=" +
                  signatureOf("app=501&type=2&userid=57&uuid=U-1&wx_openid=o&userid=1&wx_unionid=u 1") +
                  "&androidid=A-1");
}

TEST_F(WeChatTest, OnlyAWebHeadImageAddressIsFetched) {
    for (const char* avatar : {"", "file:///etc/passwd", "ftp://img.example/a.png", "img.example/a.png"}) {
        SCOPED_TRACE(avatar);
        login.calls.clear();
        const std::string profile = profileAnswer("OPEN-1", avatar, "UNION-1");
        // The login itself must still succeed: the address is stored as given, and only the
        // download is left out.
        answer(upToBinding("CODE-1", "TOKEN-1", "OPEN-1", profile), kBound);
        EXPECT_EQ(login.calls, std::vector<std::string>{"finished true"});
        EXPECT_EQ(P::getUserWxAvatarurl(), avatar);
    }
    // Four rounds of three requests make twelve, all taken by next. A picture request in an
    // earlier round would also have failed the tag check of the round after it.
    EXPECT_EQ(http->arrived(), seen);
    EXPECT_FALSE(fileExists("user_head_image.jpg"));
}

TEST_F(WeChatTest, ALaterLoginTakesThePlaceOfOneUnderWay) {
    // The first login's profile arrives after a second login has started: dropped.
    codeArrives("CODE-1");
    answer(next("getWeiXinAccessToken"), tokenAnswer("TOKEN-1", "OPEN-1"));
    // Held back unanswered, so that the second code arrives while the first login is still waiting
    // for its profile.
    Request firstProfile = next("getWeiXinUserInfo");
    codeArrives("CODE-2");
    Request secondToken = next("getWeiXinAccessToken");
    EXPECT_EQ(secondToken.url, kTokenUrl + "CODE-2");
    answer(firstProfile, kProfile1);
    // The late profile was valid, yet no binding request followed it; the three requests seen so
    // far are all there are.
    EXPECT_EQ(http->arrived(), seen);

    // A cancelled authorization in between changes nothing for the login under way.
    codeArrives("");
    EXPECT_EQ(login.calls, std::vector<std::string>{"finished false"});

    // The second login goes on from its held token request, although the listener has already
    // heard "finished false" for the cancelled authorization.
    answer(secondToken, tokenAnswer("TOKEN-2", "OPEN-2"));
    answer(next("getWeiXinUserInfo"), profileAnswer("OPEN-2", "https://img.example/2.png", "UNION-2"));
    Request bind = next("bindWxUser");
    // The closing & makes sure that the whole value matches and not just its beginning.
    EXPECT_NE(bind.body.find("&wx_openid=OPEN-2&"), std::string::npos);
    answer(bind, kBound);
    EXPECT_EQ(P::getUserWxOpenid(), "OPEN-2");
    EXPECT_EQ(login.calls, (std::vector<std::string>{"finished false", "finished true"}));
    EXPECT_EQ(PubToastUtil::recentTexts(), std::vector<std::string>{"绑定成功"});
}

TEST_F(WeChatTest, AnEarlierLoginsBindingAnswerIsDroppedAndOnlyTheStoredIdentitysPictureKept) {
    Request firstBind = upToBinding("CODE-1", "TOKEN-1", "OPEN-1", kProfile1);
    codeArrives("CODE-2");
    Request secondToken = next("getWeiXinAccessToken");
    // The backend accepted the first binding, but a newer login is under way, so the answer stores
    // nothing, shows no toast and is not reported.
    answer(firstBind, kBound);
    EXPECT_EQ(identity(), (std::vector<std::string>{"", "", "", ""}));
    EXPECT_FALSE(P::getUserWxIsLogin());
    EXPECT_TRUE(login.calls.empty());
    EXPECT_TRUE(PubToastUtil::recentTexts().empty());
    EXPECT_EQ(http->arrived(), seen);

    // The second login binds; then a third one replaces it while the second's picture is on its way.
    answer(secondToken, tokenAnswer("TOKEN-2", "OPEN-2"));
    answer(next("getWeiXinUserInfo"), profileAnswer("OPEN-2", "https://img.example/2.png", "UNION-2"));
    answer(next("bindWxUser"), kBound);
    Request secondHead = next("createWeiXinUserHeadImage");
    // A third login runs through while the second picture is still outstanding, so the stored
    // identity changes from OPEN-2 to OPEN-3 before either picture is there.
    answer(upToBinding("CODE-3", "TOKEN-3", "OPEN-3",
                       profileAnswer("OPEN-3", "https://img.example/3.png", "U3")),
           kBound);
    Request thirdHead = next("createWeiXinUserHeadImage");
    answer(thirdHead, "third picture");
    // Answered last on purpose: if the last picture to arrive won, it would overwrite the third
    // one.
    answer(secondHead, "second picture");
    EXPECT_EQ(fileText("user_head_image.jpg"), "third picture");
    EXPECT_EQ(P::getUserWxOpenid(), "OPEN-3");
    // Two bindings succeeded but only one picture is announced, so the second one was neither
    // saved nor reported.
    EXPECT_EQ(login.calls, (std::vector<std::string>{"finished true", "finished true", "headImage"}));
}

TEST_F(WeChatTest, AFailedHeadImageDownloadKeepsTheOldFile) {
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile("old picture",
                                                                    dir.path() + "user_head_image.jpg"));
    // The first round loses the request; the second gets a 404 with a body, which must not be
    // saved as if it were the picture.
    for (bool lost : {true, false}) {
        SCOPED_TRACE(lost);
        answer(upToBinding("CODE-1", "TOKEN-1", "OPEN-1", kProfile1), kBound);
        Request head = next("createWeiXinUserHeadImage");
        if (lost)
            failIndex(head.index);
        else
            answer(head, "<html>404</html>", 404);
    }
    EXPECT_EQ(fileText("user_head_image.jpg"), "old picture");
    // The failed downloads add no "headImage" and do not turn the login into a failure.
    EXPECT_EQ(login.calls, (std::vector<std::string>{"finished true", "finished true"}));
}

}  // namespace
