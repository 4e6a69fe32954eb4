// The bytes of every request the backend client sends.
#include <gtest/gtest.h>

#include <set>

#include "app/AppConstants.h"
#include "net/NetTestEnv.h"

using namespace nettest;
using P = PubUserDefaultUtil;

namespace {

const std::string kApi = "http://127.0.0.1:6001/mervabase";
// Built from kApi, which must stay above it: constants in one source file are initialised from top
// to bottom.
const std::string kAccountAddress = kApi +
                                    "/saveUserInfo/?app=501&app_ename=zhiqufangzhou"
                                    "&app_cname=%E6%99%BA%E8%B6%A3%E6%96%B9%E8%88%9F&app_version=1.0.0";
// The client's ts is the local clock plus the stored server offset. SetUp stores 10, so ts is
// 1767268810 while mts, the plain clock, is 1767268800.
const std::string kTs = std::to_string(kNowSeconds + 10);
const std::string kMts = std::to_string(kNowSeconds);

class RequestTest : public NetTest {
protected:
    // Stores a different value for almost every setting, so each number in an expected request can
    // be traced to its source: 57 is the user, 8 and 3 the two levels, 10 the offset and 13 the
    // level in the xingming category. Changing one here changes the expected texts below.
    void SetUp() override {
        NetTest::SetUp();
        P::setUserID(57);
        P::setUserJLLevelID(8);
        P::setUserCaiLevelID(3);
        P::setSysOffTime(10);
        P::setUserLevelId("xingming", 13);
        P::setUserWxUnionid("UN1");
        P::setUserWxOpenid("OP1");
        P::setUserWxNickName("小明 A");
    }

    // Sends one request and hands it back; the request is then answered with
    // a body that changes nothing, so the queue moves on.
    testsupport::ScriptedHttp::Request sendOne(const std::function<void()>& send) {
        // Requests are numbered from 0 as they arrive, so the count before sending is the number
        // the new request will get.
        const size_t index = http->arrived();
        send();
        // If nothing arrives, an empty request goes back and the caller's comparisons fail on it.
        if (!http->waitForRequests(index + 1)) return {};
        testsupport::ScriptedHttp::Request r = http->request(index);
        // A queued request holds back those behind it until it is answered, so without this the
        // next call to sendOne would wait for nothing.
        answerIndex(index, "not json");
        return r;
    }
};

// The expected text is written with a mark because the signature depends on the signed text, which
// differs from the sent one in order, encoding and extent. A text without the mark comes back
// unchanged, as for image and file downloads.
std::string withSignature(std::string text, const std::string& signedText) {
    const std::string mark = "{SIG}";
    size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, mark.size(), signatureOf(signedText));
    return text;
}

}  // namespace

TEST_F(RequestTest, EveryOperationSendsItsExactBytes) {
    CashInfo tier;
    tier.id = 1;
    tier.price = 30;
    tier.price_name = "0.3元";
    tier.price_descr = "新人 专享";
    tier.goldcoin = 3000;
    tier.is_new = 1;
    tier.sortby = 9;
    tier.status = 1;
    GoldcoinEventInfo spent;
    spent.goldcoin = -300;
    spent.event_id = 3;
    spent.event_name = "花费金币得到提示";
    spent.created_at = "2025-12-31 10:00:00";

    struct Case {
        std::string tag;
        std::function<void()> send;
        bool queued;  // through the client's queue, or sent at once
        bool post;
        std::string url;   // {SIG} stands for the signature
        std::string body;  // likewise
        std::string signedText;
    };
    const std::string kSignedAppTypeUuid = "app=501&type=2&uuid=U-1";
    const std::string kSignedAppUseridUuid = "app=501&userid=57&uuid=U-1";
    const std::string kSignedFour = "app=501&type=2&userid=57&uuid=U-1";
    const std::string accountUrl = kAccountAddress +
                                   "&uuid=U-1&type=2&jl_levelid=8&cai_levelid=3&model=desk&os=linux"
                                   "&signature={SIG}&androidid=A-1&userid=57";
    const Case cases[] = {
        {"saveUserInfo", [] { net()->requestData("saveUserInfo"); }, true, false, accountUrl, "",
         kSignedAppTypeUuid},
        {"saveUserLevel", [] { net()->saveUserLevel(); }, true, false, accountUrl, "", kSignedAppTypeUuid},
        {"basedata", [] { net()->initData(); }, false, false,
         kApi + "/basedata/"
                "?app=501&version_number=1.0.0&uuid=U-1&type=2&signature={SIG}&androidid=A-1&userid=57",
         "", "app=501&uuid=U-1&version_number=1.0.0"},
        {"getGoldcoinRecord", [] { net()->requestData("getGoldcoinRecord"); }, true, false,
         kApi + "/getGoldcoinRecord/?app=501&uuid=U-1&userid=57&signature={SIG}&androidid=A-1", "",
         kSignedAppUseridUuid},
        {"getExchangeRecord", [] { net()->requestData("getExchangeRecord"); }, true, false,
         kApi + "/getCashRecord/?app=501&uuid=U-1&userid=57&signature={SIG}&androidid=A-1", "",
         kSignedAppUseridUuid},
        {"getCashNotice", [] { net()->requestData("getCashNotice"); }, true, false,
         kApi + "/getCashNotice/?app=501&uuid=U-1&userid=57&signature={SIG}", "", kSignedAppUseridUuid},
        {"getFriendIncome", [] { net()->requestData("getFriendIncome"); }, true, false,
         kApi + "/getFriendIncome/?app=501&uuid=U-1&userid=57&signature={SIG}", "", kSignedAppUseridUuid},
        {"getFriendRecord", [] { net()->requestData("getFriendRecord"); }, true, false,
         kApi + "/getFriendRecord/?app=501&uuid=U-1&userid=57&signature={SIG}", "", kSignedAppUseridUuid},
        {"getFriendRecordNotActive", [] { net()->requestData("getFriendRecordNotActive"); }, true, false,
         kApi + "/getFriendRecord/?app=501&uuid=U-1&userid=57&notactive=1&signature={SIG}", "",
         kSignedAppUseridUuid},
        {"getFriendGoldCoinRecord", [] { net()->requestData("getFriendGoldCoinRecord"); }, true, false,
         kApi + "/getFriendGoldCoinRecord/?app=501&uuid=U-1&userid=57&signature={SIG}", "",
         kSignedAppUseridUuid},
        {"cancelAccount", [] { net()->requestData("cancelAccount"); }, true, false,
         kApi + "/cancelAccount/?app=501&uuid=U-1&type=2&signature={SIG}&androidid=A-1&userid=57", "",
         kSignedAppTypeUuid},
        {"saveUserCataLevel", [] { net()->saveUserCataLevel("xingming", 12); }, true, false,
         kApi +
             "/saveUserLevel/?app=501&uuid=U-1&type=2&level_category=xingming&level_categoryid=12&levelid=13"
             "&userid=57&signature={SIG}",
         "", kSignedFour},
        {"saveUserCataAllPass", [] { net()->saveUserCataAllPass("xingming", 40); }, true, false,
         kApi + "/saveUserCataAllPsss/?app=501&uuid=U-1&type=2&level_category=xingming&levelid=40&userid=57"
                "&signature={SIG}",
         "", kSignedFour},
        {"saveUserAllPass", [] { net()->saveUserAllPass(2, 300); }, true, true, kApi + "/saveUserAllPsss/",
         "&userid=57&app=501&uuid=U-1&type=2&allpass_type=2&allpass_levelid=300&signature={SIG}&androidid=A-"
         "1",
         kSignedFour},
        {"saveGoldCoin", [&] { net()->saveGoldCoin(spent); }, true, true, kApi + "/saveGoldCoin/",
         "&userid=57&app=501&uuid=U-1&goldcoin=-300&levelid=0&leveltype=0&event_id=3"
         "&event_name=%E8%8A%B1%E8%B4%B9%E9%87%91%E5%B8%81%E5%BE%97%E5%88%B0%E6%8F%90%E7%A4%BA&ts=" +
             kTs + "&signature={SIG}&androidid=A-1&mts=" + kMts + "&ots=10",
         "app=501&event_id=3&goldcoin=-300&levelid=0&leveltype=0&ts=" + kTs + "&userid=57&uuid=U-1"},
        {"saveSignin", [] { net()->saveSignin("20260101", 3); }, true, true, kApi + "/saveSignin/",
         "&userid=57&app=501&uuid=U-1&type=2&signin_value=3&last_signin_timer=20260101&ts=" + kTs +
             "&signature={SIG}&androidid=A-1",
         "app=501&last_signin_timer=20260101&signin_value=3&ts=" + kTs + "&type=2&userid=57&uuid=U-1"},
        {"applyCash", [&] { net()->applyCash(tier); }, true, true, kApi + "/applyCash/",
         "&userid=57&uuid=U-1&wx_unionid=UN1&wx_openid=OP1&wx_nickname=%E5%B0%8F%E6%98%8E+A&app=501"
         "&cash_config_id=1&price=30&price_name=0.3%E5%85%83&price_descr=%E6%96%B0%E4%BA%BA+%E4%B8%93%E4%BA%"
         "AB"
         "&goldcoin=3000&is_new=1&ts=" +
             kTs + "&is_income=1&signature={SIG}&androidid=A-1&mts=" + kMts + "&ots=10",
         "app=501&is_new=1&price=30&ts=" + kTs + "&userid=57&uuid=U-1&wx_openid=OP1&wx_unionid=UN1"},
        {"saveInvitation", [] { net()->saveInvitation("123456"); }, true, true, kApi + "/saveInvitationV2/",
         "&userid=57&app=501&uuid=U-1&type=2&invitation_code=123456&ts=" + kTs +
             "&signature={SIG}&androidid=A-1&mts=" + kMts + "&ots=10",
         "app=501&invitation_code=123456&ts=" + kTs + "&type=2&userid=57&uuid=U-1"},
        {"saveUserFeedBack", [] { net()->saveUserFeedBack("", "游戏很好玩 谢谢"); }, true, true,
         kApi + "/saveFeedBack/",
         "&userid=57&app=501&uuid=U-1&type=2&title=&context=%E6%B8%B8%E6%88%8F%E5%BE%88%E5%A5%BD%E7%8E%A9+"
         "%E8%B0%A2%E8%B0%A2&ts=" +
             kTs + "&signature={SIG}&androidid=A-1",
         "app=501&ts=" + kTs + "&type=2&userid=57&uuid=U-1"},
        {"loadNetImage#1024#7", [] { net()->loadNetImage("https://img.example/head/1024.png", 1024, 7); },
         false, false, "https://img.example/head/1024.png", "", ""},
        {"loadNetFile#qoz/pic/#a.png", [] { net()->loadNetFile(PICTURE_BASE_URL, "qoz/pic/", "a.png"); },
         false, false, "http://127.0.0.1:8090/pixquill/qoz/pic/a.png", "", ""},
    };
    // What changes the backend's records goes out once; the transport never resends it.
    const std::set<std::string> writes = {"saveUserInfo",     "saveUserLevel",  "cancelAccount",  "saveUserCataLevel",
                                          "saveUserCataAllPass", "saveUserAllPass", "saveGoldCoin", "saveSignin",
                                          "applyCash",        "saveInvitation", "saveUserFeedBack"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        auto r = sendOne(c.send);
        EXPECT_EQ(r.tag, c.tag);
        EXPECT_EQ(r.queued, c.queued);
        EXPECT_EQ(r.sendOnce, writes.count(c.tag) == 1);
        EXPECT_EQ(r.isPost(), c.post);
        EXPECT_EQ(r.url, withSignature(c.url, c.signedText));
        EXPECT_EQ(r.body, withSignature(c.body, c.signedText));
    }
}

TEST_F(RequestTest, FirstStartValuesAreSentAsTheyAre) {
    // Drops the store that SetUp filled and moves to a new folder, so the next read opens an empty
    // store there. That is why the user id below is 0 and not 57.
    engine::UserDefault::destroyInstance();
    engine::FileUtils::getInstance()->setWritablePath(dir.path() + "fresh/");
    engine::FileUtils::getInstance()->createDirectory(dir.path() + "fresh/");
    host.returns(HostActivityBridge::kClassName, "getOpenUUIDValue", "");
    host.returns(HostActivityBridge::kClassName, "getDeviceInfo", "");

    // An empty device id is neither left out nor replaced: uuid= is sent and signed with nothing
    // after it.
    auto r = sendOne([] { net()->initData(); });
    EXPECT_EQ(r.url, withSignature(kApi + "/basedata/?app=501&version_number=1.0.0&uuid=&type=2"
                                          "&signature={SIG}&androidid=A-1&userid=0",
                                   "app=501&uuid=&version_number=1.0.0"));

    // No device information: the signature follows the picture-idiom level.
    P::setUserJLLevelID(-2);
    r = sendOne([] { net()->requestData("saveUserInfo"); });
    EXPECT_EQ(r.url, withSignature(kAccountAddress + "&uuid=&type=2&jl_levelid=-2&cai_levelid=0"
                                                     "&signature={SIG}&androidid=A-1&userid=0",
                                   "app=501&type=2&uuid="));

    // No server offset yet: ts equals mts and ots is 0; a negative one has its sign.
    r = sendOne([] { net()->saveInvitation("1"); });
    // The ampersand after the number makes sure that the whole value matches and not just its
    // first digits.
    EXPECT_NE(r.body.find("&ts=" + kMts + "&"), std::string::npos) << r.body;
    EXPECT_NE(r.body.find("&mts=" + kMts + "&ots=0"), std::string::npos) << r.body;
    // With an offset of -25 the ts becomes 1767268775, while ots carries the offset itself.
    P::setSysOffTime(-25);
    r = sendOne([] { net()->saveGoldCoin({}); });
    EXPECT_NE(r.body.find("&event_name=&ts=" + std::to_string(kNowSeconds - 25) + "&"), std::string::npos)
        << r.body;
    EXPECT_NE(r.body.find("&ots=-25"), std::string::npos) << r.body;
}

// Two forms of a value are needed. The sent one is percent-encoded, so 12&userid=9 stays one
// invitation code and does not turn into a second userid parameter. The signed one is the value as
// given, since a receiver sees it that way after decoding; signing the encoded form would give
// another signature.
TEST_F(RequestTest, ValuesFromOutsideArePercentEncodedAndSignedAsGiven) {
    host.returns(HostActivityBridge::kClassName, "getOpenUUIDValue", "a b&userid=1");
    host.returns(HostActivityBridge::kClassName, "getAndroidIDValue", "x#y");

    auto r = sendOne([] { net()->saveInvitation("12&userid=9"); });
    EXPECT_EQ(r.body, withSignature("&userid=57&app=501&uuid=a+b%26userid%3D1&type=2"
                                    "&invitation_code=12%26userid%3D9&ts=" +
                                        kTs + "&signature={SIG}&androidid=x%23y&mts=" + kMts + "&ots=10",
                                    "app=501&invitation_code=12&userid=9&ts=" + kTs +
                                        "&type=2&userid=57&uuid=a b&userid=1"));

    // No level is stored for this category, and the request then carries levelid=1.
    r = sendOne([] { net()->saveUserCataLevel("a&b=c", 4); });
    EXPECT_NE(r.url.find("&level_category=a%26b%3Dc&level_categoryid=4&levelid=1&"), std::string::npos)
        << r.url;

    // The same encoding applies to values in a GET address, not just in posted bodies.
    r = sendOne([] { net()->requestData("getCashNotice"); });
    EXPECT_EQ(r.url,
              withSignature(kApi + "/getCashNotice/?app=501&uuid=a+b%26userid%3D1&userid=57&signature={SIG}",
                            "app=501&userid=57&uuid=a b&userid=1"));
}

TEST_F(RequestTest, DeviceInformationKeepsItsPairsAndIsEncodedInsideThem) {
    struct Case {
        std::string info;
        std::string appended;  // between the picture-idiom level and the signature
    };
    const Case cases[] = {
        {"&model=desk&os=linux", "&model=desk&os=linux"},
        {"model=desk", "&model=desk"},
        {"&brand=%E5%8D%8E&v=", "&brand=%E5%8D%8E&v="},
        // What real phones say, encoded inside each value.
        {"&model=MI 8&os=Android 9", "&model=MI%208&os=Android%209"},
        {"&model=Redmi:Note/8+Pro", "&model=Redmi%3ANote%2F8%2BPro"},
        {"&brand=红米&os=a=b", "&brand=%E7%BA%A2%E7%B1%B3&os=a%3Db"},
        {"&model=x#1&load=100%&q=?", "&model=x%231&load=100%25&q=%3F"},
        {"&my model=a", "&my%20model=a"},
        // Not pairs, or pairs that would speak for the query's own parameters: left out.
        {"&model=x&userid=1#", ""},
        {"&user%69d=1", ""},
        {"signature=0", ""},
        {"&model=a\nb", ""},
        {std::string("&model=a\0b", 10), ""},
        {"&model", ""},
        {"&=x", ""},
        {"&a=1&&b=2", ""},
        {"&a=1&", ""},
        {"&", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.info);
        host.returns(HostActivityBridge::kClassName, "getDeviceInfo", c.info);
        auto r = sendOne([] { net()->requestData("saveUserInfo"); });
        EXPECT_NE(r.url.find("&cai_levelid=3" + c.appended + "&signature="), std::string::npos) << r.url;
    }
}

TEST_F(RequestTest, SignatureIgnoresWhatIsNotSigned) {
    GoldcoinEventInfo a;
    a.goldcoin = 90;
    a.levelid = 1;
    a.leveltype = 1;
    a.event_name = "成语接龙过关奖励";
    // The copy differs only in its name and creation time. The clock is fixed, so both events also
    // have the same ts, which is signed; with a running clock the signatures could differ.
    GoldcoinEventInfo b = a;
    b.event_name = "";
    b.created_at = "whatever";
    auto first = sendOne([&] { net()->saveGoldCoin(a); });
    auto second = sendOne([&] { net()->saveGoldCoin(b); });
    auto signatureIn = [](const std::string& text) {
        size_t at = text.find("&signature=");
        // The 11 skips the length of &signature= and the 32 is the number of hex digits in an MD5
        // value.
        return at == std::string::npos ? std::string() : text.substr(at + 11, 32);
    };
    EXPECT_EQ(signatureIn(first.body), signatureIn(second.body));
    EXPECT_EQ(second.body.find("whatever"), std::string::npos);
    // A coin event has no type parameter, unlike the other operations that save progress.
    EXPECT_EQ(first.body.find("&type="), std::string::npos);

    // These three sign only app, type, userid and uuid, so different categories and levels still
    // give one signature. It can sit in the address or in the body without changing.
    auto cata = sendOne([] { net()->saveUserCataLevel("xingming", 12); });
    auto allPass = sendOne([] { net()->saveUserCataAllPass("caimi", 90); });
    auto modePass = sendOne([] { net()->saveUserAllPass(1, 20); });
    EXPECT_EQ(signatureIn(cata.url), signatureIn(allPass.url));
    EXPECT_EQ(signatureIn(cata.url), signatureIn(modePass.body));
}

// Neither an unknown tag nor an empty address reports an error to the caller; the call simply has
// no effect.
TEST_F(RequestTest, NothingIsSentForAnUnknownTagOrAnEmptyAddress) {
    net()->requestData("getLuckDrawRecord");
    net()->loadNetImage("", 1, 1);
    net()->loadNetFile("", "", "");
    // A request sent afterwards is the first to arrive.
    auto r = sendOne([] { net()->requestData("getFriendIncome"); });
    // Number 0 means that none of the three calls before it reached the transport.
    EXPECT_EQ(r.index, 0u);
    EXPECT_EQ(r.tag, "getFriendIncome");
}

TEST_F(RequestTest, LevelSaveWaitsInTheQueueBehindTheCoinEventOfTheLevel) {
    GoldcoinEventInfo pass;
    pass.goldcoin = 90;
    pass.levelid = 7;
    pass.leveltype = 1;
    net()->saveGoldCoin(pass);
    // The level save must not start before the coin event is held in the transport, or the order
    // of the two would prove nothing.
    ASSERT_TRUE(http->waitForRequests(1));
    net()->saveUserLevel();
    // Sent at once it would reach the transport while the coin event is still held there.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    // Leaves early if a second request shows up; otherwise the full 300 ms pass, because only
    // waiting can show that nothing is sent.
    while (std::chrono::steady_clock::now() < until && http->arrived() == 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(http->arrived(), 1u);

    // Answering the coin event frees the queue, and only then does the level save go out.
    answerIndex(0, R"({"code":"success","errMsg":""})");
    ASSERT_TRUE(http->waitForRequests(2));
    EXPECT_EQ(http->request(0).tag, "saveGoldCoin");
    EXPECT_EQ(http->request(1).tag, "saveUserLevel");
    answerIndex(1, R"({"userinfo":{"goldcoin":1090}})");
    // The answer to a level save is applied as account data, so its coin total replaces the stored
    // one.
    EXPECT_EQ(P::getUserGoldCoin(), 1090);
}
