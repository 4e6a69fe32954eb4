// The local backend over real HTTP: the game API with its signature, the
// picture store, the web pages and WeChat's OAuth stand-in over HTTPS.
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/DevServerProcess.h"
#include "support/TestCertificates.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Signing key the fixture's requests use unless a caller passes another. startServer sets no key
// in its options, so these requests pass only while the server's default is this same text. A
// server started with a different signKey refuses them, as the last test shows.
const std::string kSignKey = "0123456789abcdef0123456789abcdef";
const std::string kAppId = "wx0123456789abcdef";
const std::string kAppSecret = "fedcba9876543210fedcba9876543210";
// The first test expects the server to report exactly this value as systime, so the server's clock
// has to stand here and not follow the real time.
const int64_t kNow = 1767268800;
// Sent as ts by the coin, cash, invitation, sign-in and feedback requests, where it is one of the
// signed pairs.
const std::string kTs = std::to_string(kNow);

// Kept apart from the server's own code on purpose: the test checks the wire
// format, not the server against itself.
std::string md5Hex(const std::string& text) {
    // EVP_MAX_MD_SIZE fits the largest digest OpenSSL has. For MD5 n comes back as 16, so the
    // result has 32 lower-case hex digits, a length the signature test relies on when it cuts the
    // signature off a body.
    unsigned char d[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), d, &n, EVP_md5(), nullptr);
    // Two hex digits and the closing null of snprintf.
    char hex[3];
    std::string out;
    for (unsigned int i = 0; i < n; ++i) {
        snprintf(hex, sizeof hex, "%02x", d[i]);
        out += hex;
    }
    return out;
}

// The signature is the MD5 of the chosen pairs in name order, joined by "&", followed by "&" and
// the MD5 of the key. For app=501, type=2 and uuid=U1 the hashed text is "app=501&type=2&uuid=U1&"
// plus 32 hex digits. A signed name that has no pair is skipped without complaint, which one of
// the refusal cases uses.
std::string signOf(const Pairs& pairs, const std::set<std::string>& signedNames, const std::string& key) {
    // The map does the sorting, so callers may list their pairs in any order. emplace keeps the
    // first value if a name came twice.
    std::map<std::string, std::string> chosen;
    for (const auto& [name, value] : pairs)
        if (signedNames.count(name)) chosen.emplace(name, value);
    std::string link;
    // Values go in as they stand in the form, before any percent-decoding. Nothing is encoded here
    // or in formText.
    for (const auto& [name, value] : chosen) link += (link.empty() ? "" : "&") + name + "=" + value;
    return md5Hex(link + "&" + md5Hex(key));
}

// Pairs as the game writes them: each led by "&", the signature at the end.
std::string formText(const Pairs& pairs, const std::set<std::string>& signedNames,
                     const std::string& key = kSignKey) {
    // The result starts with "&". A POST sends it that way, while a GET drops the first character
    // because the "?" already opens the query. Values are not encoded here, so a caller passes
    // text that is already fit for a form.
    std::string text;
    for (const auto& [name, value] : pairs) text += "&" + name + "=" + value;
    return text + "&signature=" + signOf(pairs, signedNames, key);
}

// An empty or broken body leaves the document null instead of failing here, so the checks in the
// caller have to notice it. Documents can be moved but not copied, which is why the helpers return
// them by value.
rapidjson::Document parse(const std::string& body) {
    rapidjson::Document doc;
    doc.Parse(body.c_str(), body.size());
    return doc;
}

// An absent key and a value of another type both give "<missing>", which keeps them apart from a
// real empty string. A check that the text is not "" therefore does not prove that the key is
// there. The value passed in must be a JSON object, as FindMember demands.
std::string str(const rapidjson::Value& v, const char* key) {
    auto it = v.FindMember(key);
    return it != v.MemberEnd() && it->value.IsString() ? it->value.GetString() : "<missing>";
}

// IsInt accepts only numbers that fit in 32 bits; anything else, like an absent key, gives
// -999999, which no test expects as a real value. The value passed in must be an object, as in
// str.
int64_t num(const rapidjson::Value& v, const char* key) {
    auto it = v.FindMember(key);
    return it != v.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : -999999;
}

// Names that go into the signature, one set for each group of endpoints. This one serves
// saveUserInfo and cancelAccount; a pair outside the set may be sent too, but the signature does
// not cover it.
const std::set<std::string> kAppTypeUuid = {"app", "type", "uuid"};
// Used by the history and friend lists that go through read.
const std::set<std::string> kAppUseridUuid = {"app", "userid", "uuid"};
// Used by the level and all-levels-passed requests.
const std::set<std::string> kAppTypeUseridUuid = {"app", "type", "userid", "uuid"};

// What the server knows a player by. The tests also build mismatched ones by hand to send a uuid
// with somebody else's userid.
struct Player {
    std::string uuid;
    // Kept as text because it goes straight into form pairs. The server assigns it, and a
    // cancelled account's next visit gets a different one.
    std::string userid;
    std::string invitationCode;
};

// Gives each test its own certificates and its own server process, so accounts and balances never
// carry over from one test to another. The helpers build on each other: get and post sign and
// send, the named requests fill in the pairs, and bindWeChat runs several of them in a row.
class DevServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The certificates must exist first, since startServer takes the file paths from them. A
        // fatal failure in SetUp makes gtest skip the test body, so no test runs against a server
        // that did not start.
        certs_ = std::make_unique<testsupport::TestCertificates>();
        ASSERT_TRUE(certs_->ok()) << certs_->error();
        startServer();
    }
    // A fresh server with these further arguments in place of the running one.
    void startServer(const std::vector<std::string>& extraArgs = {}) {
        // Destroys the old process object before the new one is built. Assigning the new pointer
        // alone would have both exist for a while.
        server_.reset();
        testsupport::DevServerProcess::Options options;
        options.binary = ZQFZ_DEVSERVER_PATH;
        options.certFile = certs_->certFile();
        options.keyFile = certs_->keyFile();
        options.extraArgs = extraArgs;
        server_ = std::make_unique<testsupport::DevServerProcess>(options);
        // ASSERT leaves only this function, not its caller. A test that calls startServer itself
        // wraps it in ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(server_->started()) << server_->error();
    }

    // The listener is "api", "pictures" or "pages". The port is asked for on every call, so a
    // client made after startServer reaches the new process.
    httplib::Client client(const char* listener) {
        httplib::Client c("127.0.0.1", server_->port(listener));
        // Both limits are in seconds. They turn a server that hangs into a failed request instead
        // of a stuck test.
        c.set_connection_timeout(5);
        c.set_read_timeout(10);
        return c;
    }

    // Handed out by pointer because an SSLClient, unlike the plain Client, cannot be moved out of
    // the function.
    std::unique_ptr<httplib::SSLClient> weChatClient() {
        auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", server_->port("wechat"));
        // The test CA takes the place of the system's certificates, so the handshake succeeds only
        // with a certificate that this CA signed.
        c->set_ca_cert_path(certs_->caFile().c_str());
        c->enable_server_certificate_verification(true);
        c->set_connection_timeout(5);
        c->set_read_timeout(10);
        return c;
    }

    // Sends the signed pairs as a query and returns the parsed answer.
    rapidjson::Document get(const std::string& word, const Pairs& pairs,
                            const std::set<std::string>& signedNames, const std::string& key = kSignKey) {
        // For app and uuid the text is "&app=501&uuid=U1&signature=...", and substr(1) below
        // removes the first "&".
        std::string query = formText(pairs, signedNames, key);
        auto res = client("api").Get(("/mervabase/" + word + "/?" + query.substr(1)).c_str());
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // On a failed request the caller gets a null document.
        EXPECT_TRUE(res) << word;
        return parse(res ? res->body : "");
    }

    // The same as get, but the pairs travel in the body with their leading "&" left on, so the
    // server has to cope with an empty first pair.
    rapidjson::Document post(const std::string& word, const Pairs& pairs,
                             const std::set<std::string>& signedNames, const std::string& key = kSignKey) {
        auto res = client("api").Post(("/mervabase/" + word + "/").c_str(), formText(pairs, signedNames, key),
                                      "application/x-www-form-urlencoded");
        EXPECT_TRUE(res) << word;
        return parse(res ? res->body : "");
    }

    // The account request exactly as the game builds it, device information included.
    rapidjson::Document account(const std::string& uuid, int jl = 1, int cai = 1) {
        // Only app, type and uuid are signed. The userid is sent as "0" even for a known player:
        // the server finds the account by uuid and creates it if there is none. That makes this
        // call the way to read an account's present state, too.
        return get("saveUserInfo",
                   {{"app", "501"},
                    {"app_ename", "zhiqufangzhou"},
                    {"app_cname", "%E6%99%BA%E8%B6%A3%E6%96%B9%E8%88%9F"},
                    {"app_version", "1.0.0"},
                    {"uuid", uuid},
                    {"type", "2"},
                    {"jl_levelid", std::to_string(jl)},
                    {"cai_levelid", std::to_string(cai)},
                    {"model", "desktop"},
                    {"androidid", "A-" + uuid},
                    {"userid", "0"}},
                   kAppTypeUuid);
    }

    // The userinfo reference points into doc, so the strings are copied out before doc goes away.
    // A missing userid would show up here as "-999999".
    Player newPlayer(const std::string& uuid) {
        auto doc = account(uuid);
        const auto& info = doc["userinfo"];
        return {uuid, std::to_string(num(info, "userid")), str(info, "invitation_code")};
    }

    // Asks through the account request, so it creates the account when the uuid is new. It also
    // reports level 1 for both games, which changes nothing because levels do not fall.
    int64_t balance(const std::string& uuid) { return num(account(uuid)["userinfo"], "goldcoin"); }

    // A positive amount earns and a negative one spends. The default name is percent-encoded,
    // since formText does not encode, and the history test expects it back decoded.
    rapidjson::Document coinEvent(
        const Player& p, int goldcoin, int eventId = 0,
        const std::string& encodedName =
            "%E6%88%90%E8%AF%AD%E6%8E%A5%E9%BE%99%E8%BF%87%E5%85%B3%E5%A5%96%E5%8A%B1") {
        // event_name, mts, ots and androidid are sent but not signed. The fixed level values of 1
        // come back in the coin history.
        return post("saveGoldCoin",
                    {{"userid", p.userid},
                     {"app", "501"},
                     {"uuid", p.uuid},
                     {"goldcoin", std::to_string(goldcoin)},
                     {"levelid", "1"},
                     {"leveltype", "1"},
                     {"event_id", std::to_string(eventId)},
                     {"event_name", encodedName},
                     {"ts", kTs},
                     {"androidid", "A"},
                     {"mts", kTs},
                     {"ots", "0"}},
                    {"app", "event_id", "goldcoin", "levelid", "leveltype", "ts", "userid", "uuid"});
    }

    // For requests that only need to know the player. Extra pairs such as notactive are added
    // after the three signed ones and stay outside the signature.
    rapidjson::Document read(const std::string& word, const Player& p, const Pairs& extra = {}) {
        Pairs pairs = {{"app", "501"}, {"uuid", p.uuid}, {"userid", p.userid}};
        pairs.insert(pairs.end(), extra.begin(), extra.end());
        return get(word, pairs, kAppUseridUuid);
    }

    // Asks the server for a login code for a made-up WeChat user. It stands in for the login in
    // the WeChat app, so the request carries no signature.
    std::string devCode(const std::string& user) {
        auto res = client("api").Get(("/dev/wxcode?user=" + user).c_str());
        EXPECT_TRUE(res && res->status == 200);
        return res ? str(parse(res->body), "code") : "";
    }

    // Trades a code for a token. The defaults are the right credentials; a refusal test overrides
    // one of them at a time. A successful call uses the code up.
    rapidjson::Document accessToken(const std::string& code, const std::string& appId = kAppId,
                                    const std::string& secret = kAppSecret) {
        auto res = weChatClient()->Get(("/sns/oauth2/access_token?appid=" + appId + "&secret=" + secret +
                                        "&grant_type=authorization_code&code=" + code)
                                           .c_str());
        EXPECT_TRUE(res) << (res ? "" : httplib::to_string(res.error()));
        return parse(res ? res->body : "");
    }

    // Takes the token and the openid separately, so a test can pair a good token with the wrong
    // openid.
    rapidjson::Document userInfo(const std::string& token, const std::string& openid) {
        auto res = weChatClient()->Get(("/sns/userinfo?access_token=" + token + "&openid=" + openid).c_str());
        EXPECT_TRUE(res);
        return parse(res ? res->body : "");
    }

    // Only the two WeChat ids count as proof here and are signed with the player's own ids. The
    // avatar address is deliberately wrong: the OAuth test expects the account to end up with the
    // picture from the server's own profile.
    rapidjson::Document bind(const Player& p, const std::string& openid, const std::string& unionid) {
        return post("bindWxUser",
                    {{"userid", p.userid},
                     {"app", "501"},
                     {"uuid", p.uuid},
                     {"type", "2"},
                     {"wx_openid", openid},
                     {"wx_nickname", "%E5%BC%80%E5%8F%91%E7%94%A8%E6%88%B7+alice"},
                     {"wx_avatarurl", "http://example.invalid/forged.png"},
                     {"wx_gender", "1"},
                     {"wx_country", "中国"},
                     {"wx_province", "广东"},
                     {"wx_city", "深圳"},
                     {"wx_unionid", unionid},
                     {"check", "1"},
                     {"androidid", "A"}},
                    {"app", "type", "userid", "uuid", "wx_openid", "wx_unionid"});
    }

    // The whole WeChat chain as the game runs it: code, token, profile, binding.
    std::pair<std::string, std::string> bindWeChat(const Player& p, const std::string& user) {
        // The code is fetched anew on each call because it works only once. The returned openid
        // and unionid are what applyCash needs afterwards.
        auto token = accessToken(devCode(user));
        auto profile = userInfo(str(token, "access_token"), str(token, "openid"));
        auto bound = bind(p, str(profile, "openid"), str(profile, "unionid"));
        EXPECT_EQ(str(bound, "code"), "success") << str(bound, "errMsg");
        return {str(profile, "openid"), str(profile, "unionid")};
    }

    // The price and the is_new flag are signed, but the tier id and the coin amount are not. A
    // test can so claim any amount and see whether the server goes by its own tier.
    rapidjson::Document applyCash(const Player& p, const std::string& openid, const std::string& unionid,
                                  const std::string& tierId, const std::string& price,
                                  const std::string& goldcoin, const std::string& isNew) {
        return post("applyCash",
                    {{"userid", p.userid},
                     {"uuid", p.uuid},
                     {"wx_unionid", unionid},
                     {"wx_openid", openid},
                     {"wx_nickname", "%E5%BC%80%E5%8F%91"},
                     {"app", "501"},
                     {"cash_config_id", tierId},
                     {"price", price},
                     {"price_name", "0.3%E5%85%83"},
                     {"price_descr", "%E6%96%B0%E4%BA%BA"},
                     {"goldcoin", goldcoin},
                     {"is_new", isNew},
                     {"ts", kTs},
                     {"is_income", "1"},
                     {"androidid", "A"},
                     {"mts", kTs},
                     {"ots", "0"}},
                    {"app", "is_new", "price", "ts", "userid", "uuid", "wx_openid", "wx_unionid"});
    }

    // p is the player who types the code in, not the one who owns it. The owner becomes the
    // inviter.
    rapidjson::Document invite(const Player& p, const std::string& code) {
        return post("saveInvitationV2",
                    {{"userid", p.userid},
                     {"app", "501"},
                     {"uuid", p.uuid},
                     {"type", "2"},
                     {"invitation_code", code},
                     {"ts", kTs},
                     {"androidid", "A"},
                     {"mts", kTs},
                     {"ots", "0"}},
                    {"app", "invitation_code", "ts", "type", "userid", "uuid"});
    }

    // Declared before server_ and so destroyed after it: the certificate files outlive the process
    // that was given their paths.
    std::unique_ptr<testsupport::TestCertificates> certs_;
    std::unique_ptr<testsupport::DevServerProcess> server_;
};

TEST_F(DevServerTest, CreatesAnAccountOnTheFirstVisitAndKeepsItsUserId) {
    // Starts with unequal levels, 4 and 2, so that a mix-up of the two would show.
    auto first = account("U1", 4, 2);
    ASSERT_TRUE(first.IsObject());
    EXPECT_EQ(str(first, "code"), "success");
    // A reference into first, which must stay alive because the later visits are compared with it.
    const auto& info = first["userinfo"];
    int64_t userid = num(info, "userid");
    EXPECT_GT(userid, 0);
    EXPECT_EQ(num(info, "isnew"), 1);
    EXPECT_EQ(num(info, "goldcoin"), 0);
    EXPECT_EQ(num(info, "systime"), kNow);
    EXPECT_EQ(num(info, "jllevleid"), 4);
    EXPECT_EQ(num(info, "cailevleid"), 2);
    EXPECT_EQ(str(info, "invitation_code").size(), 6u);
    for (const char* key : {"jl_is_allpass", "cai_is_allpass", "jl_levelid_max", "cai_levelid_max"})
        EXPECT_EQ(num(info, key), 0) << key;
    for (const char* key : {"wxopenid", "wxunionid", "wxavatarurl", "wxnickname"})
        EXPECT_EQ(str(info, key), "") << key;

    // Levels only rise: a device that reports less keeps what the server knows.
    auto again = account("U1", 1, 9);
    EXPECT_EQ(num(again["userinfo"], "userid"), userid);
    EXPECT_EQ(num(again["userinfo"], "isnew"), 0);
    EXPECT_EQ(num(again["userinfo"], "jllevleid"), 4);
    EXPECT_EQ(num(again["userinfo"], "cailevleid"), 9);
    EXPECT_EQ(str(again["userinfo"], "invitation_code"), str(info, "invitation_code"));

    auto other = account("U2");
    EXPECT_NE(num(other["userinfo"], "userid"), userid);
    EXPECT_NE(str(other["userinfo"], "invitation_code"), str(info, "invitation_code"));
}

TEST_F(DevServerTest, BaseDataHasTheListsTheGameImportsAndTurnsCashModeOn) {
    Player p = newPlayer("U1");
    auto doc = get("basedata",
                   {{"app", "501"},
                    {"version_number", "1.0.0"},
                    {"uuid", p.uuid},
                    {"type", "2"},
                    {"androidid", "A"},
                    {"userid", p.userid}},
                   {"app", "uuid", "version_number"});
    ASSERT_TRUE(doc.IsObject());

    // The keys of a row by the type they must have. A number sent as text fails the check just as
    // a missing key does.
    struct ListKeys {
        const char* list;
        std::vector<const char*> ints;
        std::vector<const char*> texts;
    };
    // The spellings are part of the wire format, "cashcofiglist" included. Correcting one here
    // would make the test look for a key the server does not send.
    const ListKeys lists[] = {
        {"appconfiglist",
         {"id", "startnum", "addnum", "removenum", "app", "type", "sortby", "status"},
         {"name", "cname", "config_params", "version_number", "remarks"}},
        {"cashcofiglist",
         {"id", "price", "goldcoin", "is_new", "sortby", "status"},
         {"price_name", "price_descr"}},
        {"gradeconfiglist",
         {"id", "grade", "beginnum", "endnum", "sortby", "status", "gold_coin", "watch_video"},
         {"grade_name", "grade_descr", "config_params"}},
        {"honorconfiglist",
         {"id", "level_type", "level_num", "sortby", "status", "gold_coin"},
         {"honor_no", "honor_name", "honor_descr", "honor_image", "config_params"}},
        {"tasksconfiglist",
         {"id", "level_type", "level_num", "sortby", "status", "gold_coin"},
         {"tasks_no", "tasks_name", "tasks_descr", "config_params"}},
        {"friendconfiglist",
         {"id", "active_goldcoin", "contribution_percent", "status"},
         {"share_desc", "income_desc", "active_desc", "config_params", "scancode_desc"}},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.list);
        ASSERT_TRUE(doc.HasMember(l.list) && doc[l.list].IsArray());
        // Without this an empty list would pass, as the loop over its rows would check nothing.
        ASSERT_GT(doc[l.list].Size(), 0u);
        for (const auto& row : doc[l.list].GetArray()) {
            ASSERT_TRUE(row.IsObject());
            for (const char* key : l.ints) EXPECT_TRUE(row.HasMember(key) && row[key].IsInt()) << key;
            for (const char* key : l.texts) EXPECT_TRUE(row.HasMember(key) && row[key].IsString()) << key;
        }
    }

    bool cashMode = false;
    for (const auto& row : doc["appconfiglist"].GetArray()) {
        // The added "&" on both ends lets the search match a whole pair wherever it stands.
        // "a=1&open_cash=1" becomes "&a=1&open_cash=1&" and matches, while "open_cash=10" does
        // not.
        std::string params = "&" + str(row, "config_params") + "&";
        if (str(row, "name") == "params_config" && num(row, "type") == 3 && num(row, "status") == 1 &&
            params.find("&open_cash=1&") != std::string::npos)
            cashMode = true;
    }
    EXPECT_TRUE(cashMode);
    // A fresh player has used no new-player tier and has no quiz levels yet.
    ASSERT_TRUE(doc["cashpricelist"].IsArray());
    EXPECT_EQ(doc["cashpricelist"].Size(), 0u);
    ASSERT_TRUE(doc["userlevellist"].IsArray());
    EXPECT_EQ(doc["userlevellist"].Size(), 0u);

    // Quiz progress comes back in the next base data; a replay starts the category at 1.
    EXPECT_EQ(str(get("saveUserLevel",
                      {{"app", "501"},
                       {"uuid", p.uuid},
                       {"type", "2"},
                       {"level_category", "caiciyu"},
                       {"level_categoryid", "12"},
                       {"levelid", "13"},
                       {"userid", p.userid}},
                      kAppTypeUseridUuid),
                  "code"),
              "success");
    // miyu first gets level 7, so the 1 expected at the end can only come from the reset that
    // follows.
    EXPECT_EQ(str(get("saveUserLevel",
                      {{"app", "501"},
                       {"uuid", p.uuid},
                       {"type", "2"},
                       {"level_category", "miyu"},
                       {"level_categoryid", "3"},
                       {"levelid", "7"},
                       {"userid", p.userid}},
                      kAppTypeUseridUuid),
                  "code"),
              "success");
    // Reports the category as passed at level 40. The next base data must show 1, neither 7 nor
    // 40.
    EXPECT_EQ(str(get("saveUserCataAllPsss",
                      {{"app", "501"},
                       {"uuid", p.uuid},
                       {"type", "2"},
                       {"level_category", "miyu"},
                       {"levelid", "40"},
                       {"userid", p.userid}},
                      kAppTypeUseridUuid),
                  "code"),
              "success");
    // Leaves out type, androidid and userid this time: the three signed pairs are enough, and the
    // uuid picks the player's levels.
    auto later = get("basedata", {{"app", "501"}, {"version_number", "1.0.0"}, {"uuid", p.uuid}},
                     {"app", "uuid", "version_number"});
    std::map<std::string, int64_t> levels;
    for (const auto& row : later["userlevellist"].GetArray())
        levels[str(row, "level_category")] = num(row, "levelid");
    // Comparing whole maps also catches a category that should not be there.
    EXPECT_EQ(levels, (std::map<std::string, int64_t>{{"caiciyu", 13}, {"miyu", 1}}));
}

TEST_F(DevServerTest, StartCoinsGoToEachNewAccountOnce) {
    // Replaces the server that SetUp started, because the start amount is a command line argument.
    ASSERT_NO_FATAL_FAILURE(startServer({"--start-coins", "3000"}));
    Player p = newPlayer("U1");
    // newPlayer made the first visit and balance makes the second, so a payment on every visit
    // would already give 6000 here.
    EXPECT_EQ(balance(p.uuid), 3000);
    ASSERT_EQ(str(coinEvent(p, 10), "code"), "success");
    EXPECT_EQ(balance(p.uuid), 3010);  // a later visit is not paid again
    // Enough for the lowest tier straight away.
    auto [openid, unionid] = bindWeChat(p, "alice");
    auto paid = applyCash(p, openid, unionid, "1", "30", "3000", "1");
    EXPECT_EQ(str(paid, "code"), "success") << str(paid, "errMsg");
    // 3010 less the 3000 of the tier.
    EXPECT_EQ(balance(p.uuid), 10);
    // This call is the first visit of U2, so the coins are there as soon as the account is.
    EXPECT_EQ(balance("U2"), 3000);
}

TEST_F(DevServerTest, ASignedCoinEventRaisesTheBalanceAndShowsInTheHistory) {
    Player p = newPlayer("U1");
    auto answer = coinEvent(p, 90);
    EXPECT_EQ(str(answer, "code"), "success") << str(answer, "errMsg");
    EXPECT_EQ(balance(p.uuid), 90);

    // Spending is negative; more than the balance is refused and changes nothing.
    EXPECT_EQ(str(coinEvent(p, -60, 3, "%E8%8A%B1%E8%B4%B9"), "code"), "success");
    auto refused = coinEvent(p, -300, 3, "%E8%8A%B1%E8%B4%B9");
    EXPECT_EQ(str(refused, "code"), "fail");
    EXPECT_NE(str(refused, "errMsg"), "");
    EXPECT_EQ(balance(p.uuid), 30);

    auto history = read("getGoldcoinRecord", p);
    // Counts what was earned today and leaves spending out: 90, not the 30 that is left.
    EXPECT_EQ(num(history, "totaytotalgold"), 90);
    ASSERT_TRUE(history["goldcoinlist"].IsArray());
    // The refused event leaves no row, and the rows come newest first.
    ASSERT_EQ(history["goldcoinlist"].Size(), 2u);
    const auto& newest = history["goldcoinlist"][0];
    EXPECT_EQ(num(newest, "goldcoin"), -60);
    EXPECT_EQ(num(newest, "event_id"), 3);
    const auto& oldest = history["goldcoinlist"][1];
    EXPECT_EQ(num(oldest, "goldcoin"), 90);
    EXPECT_EQ(num(oldest, "levelid"), 1);
    EXPECT_EQ(num(oldest, "leveltype"), 1);
    EXPECT_EQ(num(oldest, "event_id"), 0);
    EXPECT_EQ(str(oldest, "event_name"), "成语接龙过关奖励");
    EXPECT_EQ(str(oldest, "created_at").size(), 19u);  // YYYY-MM-DD HH:MM:SS
}

TEST_F(DevServerTest, RefusesRequestsWhoseSignatureDoesNotHold) {
    Player p = newPlayer("U1");
    const std::string url = "/mervabase/saveGoldCoin/";
    // ts has to stay the last pair, because the case without it is made by dropping the last
    // element. The set of names below matches the one coinEvent signs.
    Pairs pairs = {{"userid", p.userid}, {"app", "501"},     {"uuid", p.uuid},
                   {"goldcoin", "90"},   {"levelid", "1"},   {"leveltype", "1"},
                   {"event_id", "0"},    {"event_name", ""}, {"ts", kTs}};
    const std::set<std::string> names = {"app",       "event_id", "goldcoin", "levelid",
                                         "leveltype", "ts",       "userid",   "uuid"};
    // Kept unchanged to the end, where it must be accepted. This shows that the refusals came from
    // the changes and not from the request itself.
    std::string good = formText(pairs, names);

    struct Case {
        const char* name;
        std::string body;
    };
    Pairs withoutTs(pairs.begin(), pairs.end() - 1);
    std::string tampered = good;
    // "&goldcoin=90" is 12 characters long. The signature behind it is still the one for 90.
    tampered.replace(tampered.find("&goldcoin=90"), 12, "&goldcoin=99999");
    // The last two bodies carry signatures that are correct for what they cover. They must fail
    // because a required pair is absent from the form or was left out of the signature. The first
    // case swaps the 32 hex digits at the end for zeros.
    const Case cases[] = {
        {"wrong signature", good.substr(0, good.size() - 32) + std::string(32, '0')},
        {"missing signature", good.substr(0, good.find("&signature="))},
        {"signed with another key", formText(pairs, names, "ffffffffffffffffffffffffffffffff")},
        {"amount changed after signing", tampered},
        {"a signed pair missing", formText(withoutTs, names)},
        {"a signed pair left out of the signature", formText(pairs, {"app", "userid", "uuid"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto res = client("api").Post(url.c_str(), c.body, "application/x-www-form-urlencoded");
        ASSERT_TRUE(res);
        auto doc = parse(res->body);
        EXPECT_EQ(str(doc, "code"), "fail");
        EXPECT_NE(str(doc, "errMsg"), "");
        // str gives "<missing>" for an absent key, so the check above alone would not prove that a
        // message was sent.
        EXPECT_NE(str(doc, "errMsg"), "<missing>");
    }
    // None of the refused bodies, not even the one that asks for 99999, may have reached the
    // balance.
    EXPECT_EQ(balance(p.uuid), 0);

    // A read answers the same way, and the good body still goes through.
    auto read = get("getGoldcoinRecord", {{"app", "501"}, {"uuid", p.uuid}, {"userid", p.userid}},
                    kAppUseridUuid, "ffffffffffffffffffffffffffffffff");
    EXPECT_EQ(str(read, "code"), "fail");
    auto res = client("api").Post(url.c_str(), good, "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    EXPECT_EQ(str(parse(res->body), "code"), "success");
    EXPECT_EQ(balance(p.uuid), 90);
}

TEST_F(DevServerTest, RefusesAPlayersRequestWithoutItsAccount) {
    Player p = newPlayer("U1");
    Player other = newPlayer("U2");
    struct Case {
        const char* name;
        Player who;
        std::string errMsg;
    };
    // Both requests are signed correctly, so the refusal has to come from the account check. The
    // invitation code stays empty because neither coinEvent nor read looks at it.
    const Case cases[] = {
        {"an unknown device", {"U-nobody", p.userid, ""}, "用户不存在，请重新进入游戏"},
        {"another player's user id", {p.uuid, other.userid, ""}, "用户信息不匹配，请重新进入游戏"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto coins = coinEvent(c.who, 90);
        EXPECT_EQ(str(coins, "code"), "fail");
        EXPECT_EQ(str(coins, "errMsg"), c.errMsg);
        auto history = read("getGoldcoinRecord", c.who);
        EXPECT_EQ(str(history, "code"), "fail");
        EXPECT_EQ(str(history, "errMsg"), c.errMsg);
    }
    // Both balances are checked, since a mismatched pair could have paid either the uuid's owner
    // or the userid's.
    EXPECT_EQ(balance(p.uuid), 0);
    EXPECT_EQ(balance(other.uuid), 0);

    // Base data goes to a device before it has an account.
    auto base = get("basedata", {{"app", "501"}, {"version_number", "1.0.0"}, {"uuid", "U-nobody"}},
                    {"app", "uuid", "version_number"});
    EXPECT_EQ(str(base, "code"), "success");
}

TEST_F(DevServerTest, CashOutIsRecordedAndRefusedWithoutEnoughCoins) {
    Player p = newPlayer("U1");
    // Without a bound WeChat account nothing is paid out.
    auto unbound = applyCash(p, "", "", "1", "30", "3000", "1");
    EXPECT_EQ(str(unbound, "code"), "fail");

    auto [openid, unionid] = bindWeChat(p, "alice");
    // The WeChat account is bound now and the balance is 0, so only the lack of coins is left as a
    // reason to refuse.
    auto poor = applyCash(p, openid, unionid, "1", "30", "3000", "1");
    EXPECT_EQ(str(poor, "code"), "fail");
    EXPECT_NE(str(poor, "errMsg"), "");
    // Refused requests must not leave a record behind.
    EXPECT_EQ(read("getCashRecord", p)["cashlist"].Size(), 0u);

    ASSERT_EQ(str(coinEvent(p, 3500), "code"), "success");
    // The coins come from the server's tier: a request that claims a cheaper one still pays 3000.
    auto paid = applyCash(p, openid, unionid, "1", "30", "1", "1");
    EXPECT_EQ(str(paid, "code"), "success") << str(paid, "errMsg");
    // 3500 less the tier's 3000, although the request claimed 1.
    EXPECT_EQ(balance(p.uuid), 500);

    auto records = read("getCashRecord", p);
    ASSERT_EQ(records["cashlist"].Size(), 1u);
    const auto& r = records["cashlist"][0];
    EXPECT_EQ(str(r, "price_name"), "0.3元");
    EXPECT_EQ(num(r, "price"), 30);
    // The record also holds the server's amount and not the 1 that was sent.
    EXPECT_EQ(num(r, "goldcoin"), 3000);
    EXPECT_EQ(num(r, "is_new"), 1);
    EXPECT_EQ(num(r, "cash_config_id"), 1);
    EXPECT_EQ(str(r, "wx_openid"), openid);
    EXPECT_EQ(str(r, "status_name"), "审核中");
    EXPECT_EQ(str(r, "created_at").size(), 19u);
    for (const char* key : {"uuid", "wx_nickname", "price_descr", "audit_time"})
        EXPECT_TRUE(r.HasMember(key) && r[key].IsString()) << key;
    for (const char* key : {"userid", "app", "status"})
        EXPECT_TRUE(r.HasMember(key) && r[key].IsInt()) << key;

    // The new-player tier goes once, and base data tells the game so.
    ASSERT_EQ(str(coinEvent(p, 5000), "code"), "success");
    auto twice = applyCash(p, openid, unionid, "1", "30", "3000", "1");
    EXPECT_EQ(str(twice, "code"), "fail");
    EXPECT_EQ(str(twice, "errMsg"), "新人专享只可享受一次！");
    auto base = get("basedata", {{"app", "501"}, {"version_number", "1.0.0"}, {"uuid", p.uuid}},
                    {"app", "uuid", "version_number"});
    // One entry for the used tier; a fresh player's list is empty.
    ASSERT_EQ(base["cashpricelist"].Size(), 1u);
    EXPECT_EQ(num(base["cashpricelist"][0], "price"), 30);

    auto notices = read("getCashNotice", p);
    ASSERT_TRUE(notices["cashlist"].IsArray());
    ASSERT_GE(notices["cashlist"].Size(), 1u);
    // A missing notice_text fails here as well, because "<missing>" does not contain the price.
    EXPECT_NE(str(notices["cashlist"][0], "notice_text").find("0.3元"), std::string::npos);
}

TEST_F(DevServerTest, AcceptsAnInvitationCodeOnceAndPaysTheInviter) {
    Player inviter = newPlayer("U1");
    Player friendPlayer = newPlayer("U2");

    struct Case {
        const char* name;
        std::string code;
    };
    // These come before the valid code on purpose: a failed try must not use up the friend's one
    // chance.
    const Case refusals[] = {
        {"own code", friendPlayer.invitationCode}, {"unknown code", "1"}, {"empty code", ""}};
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(str(invite(friendPlayer, c.code), "code"), "fail");
    }
    auto accepted = invite(friendPlayer, inviter.invitationCode);
    EXPECT_EQ(str(accepted, "code"), "success") << str(accepted, "errMsg");
    // The player who enters the code gets 2000 at once. The inviter is paid only when the friend
    // becomes active.
    EXPECT_EQ(balance(friendPlayer.uuid), 2000);
    auto again = invite(friendPlayer, inviter.invitationCode);
    EXPECT_EQ(str(again, "code"), "fail");
    EXPECT_NE(str(again, "errMsg"), "");
    EXPECT_EQ(balance(friendPlayer.uuid), 2000);
    // Inviting back the one who invited you is refused too.
    EXPECT_EQ(str(invite(inviter, friendPlayer.invitationCode), "code"), "fail");

    // With notactive=1 the list holds just the friends who are still inactive. The 2000 from the
    // invitation does not count as earning, so the friend is still one of them.
    auto waiting = read("getFriendRecord", inviter, {{"notactive", "1"}});
    ASSERT_EQ(waiting["friendlist"].Size(), 1u);
    const auto& f = waiting["friendlist"][0];
    EXPECT_EQ(std::to_string(num(f, "friend_userid")), friendPlayer.userid);
    EXPECT_EQ(std::to_string(num(f, "userid")), inviter.userid);
    EXPECT_EQ(num(f, "active_status"), 0);
    EXPECT_EQ(str(f, "user_invitation_code"), inviter.invitationCode);
    EXPECT_EQ(str(f, "friend_invitation_code"), friendPlayer.invitationCode);
    for (const char* key : {"user_app", "friend_app", "active_goldcoin", "contribution_goldcoin", "status"})
        EXPECT_TRUE(f.HasMember(key) && f[key].IsInt()) << key;
    for (const char* key : {"user_app_version", "friend_app_version", "friend_ip", "friend_wx_nickname",
                            "friend_mobile_type", "active_time", "created_at", "lastupd_time"})
        EXPECT_TRUE(f.HasMember(key) && f[key].IsString()) << key;

    // The friend's head image is one this server serves.
    std::string avatar = str(f, "friend_wx_avatarurl");
    // The address must lead to this very server on its present port. What follows the prefix is
    // the path, slash included, and is fetched below.
    std::string prefix = "http://127.0.0.1:" + std::to_string(server_->port("api"));
    ASSERT_EQ(avatar.compare(0, prefix.size(), prefix), 0) << avatar;
    auto head = client("api").Get(avatar.substr(prefix.size()).c_str());
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->get_header_value("Content-Type"), "image/png");
    // A PNG file opens with these eight bytes. They contain no zero byte, so the literal can be
    // compared as a plain string.
    EXPECT_EQ(head->body.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);

    // Earning 1000 coins activates the friend (3000 for the inviter), later
    // earnings pay the inviter 10 percent.
    ASSERT_EQ(str(coinEvent(friendPlayer, 1000), "code"), "success");
    ASSERT_EQ(str(coinEvent(friendPlayer, 500), "code"), "success");
    // 3000 for the activation plus 10 percent of the later 500, which is 50. The 1000 that
    // activated the friend pays no share, or the sum would be 3150.
    EXPECT_EQ(balance(inviter.uuid), 3050);
    // An active friend drops out of the filtered list but stays in the full one below.
    EXPECT_EQ(read("getFriendRecord", inviter, {{"notactive", "1"}})["friendlist"].Size(), 0u);
    auto all = read("getFriendRecord", inviter);
    ASSERT_EQ(all["friendlist"].Size(), 1u);
    EXPECT_EQ(num(all["friendlist"][0], "active_status"), 1);
    EXPECT_EQ(num(all["friendlist"][0], "active_goldcoin"), 3000);
    EXPECT_EQ(num(all["friendlist"][0], "contribution_goldcoin"), 50);

    auto income = read("getFriendIncome", inviter);
    // The keys are spelled as the wire has them, "totay" included. Today's sums equal the totals
    // because everything here happened on one day.
    EXPECT_EQ(num(income, "friendCount"), 1);
    EXPECT_EQ(num(income, "totayActiveGoldCoin"), 3000);
    EXPECT_EQ(num(income, "totalActiveGoldCoin"), 3000);
    EXPECT_EQ(num(income, "totayContributionGoldCoin"), 50);
    EXPECT_EQ(num(income, "totalContributionGoldCoin"), 50);

    auto events = read("getFriendGoldCoinRecord", inviter);
    // One event for the activation and one for the share. The newest comes first, so the
    // activation is at index 1.
    ASSERT_EQ(events["friendgoldcoinlist"].Size(), 2u);
    const auto& e = events["friendgoldcoinlist"][1];
    EXPECT_EQ(num(e, "goldcoin"), 3000);
    EXPECT_EQ(std::to_string(num(e, "friend_userid")), friendPlayer.userid);
    for (const char* key : {"userid", "user_app", "friend_app", "event_id", "status"})
        EXPECT_TRUE(e.HasMember(key) && e[key].IsInt()) << key;
    for (const char* key : {"friend_wx_avatarurl", "friend_wx_nickname", "event_name", "created_at"})
        EXPECT_TRUE(e.HasMember(key) && e[key].IsString()) << key;
}

TEST_F(DevServerTest, ThePictureStoreServesMediaAndRefusesToLeaveItsFolder) {
    std::filesystem::create_directories(server_->mediaDir() + "/pic");
    // Only the first eight bytes are those of a PNG. The test compares the bytes that come back
    // and never decodes them.
    std::string picture = "\x89PNG\r\n\x1a\n-not-really-a-picture";
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is asked for.
    std::ofstream(server_->mediaDir() + "/pic/q1.png", std::ios::binary) << picture;
    // A real file one level above the media folder. Without it an escape would end in "not found"
    // and look like a refusal.
    std::ofstream(server_->mediaDir() + "/../outside.txt") << "outside";

    auto res = client("pictures").Get("/pixquill/pic/q1.png");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, picture);
    EXPECT_EQ(res->get_header_value("Content-Type"), "image/png");

    auto missing = client("pictures").Get("/pixquill/pic/none.png");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);

    // The same climb written plainly, from inside a subfolder, with the dots percent-encoded in
    // either case, and with the slash encoded. Checking a path before it is decoded would miss the
    // last three.
    const char* attempts[] = {"/pixquill/../outside.txt", "/pixquill/pic/../../outside.txt",
                              "/pixquill/%2e%2e/outside.txt", "/pixquill/pic/%2E%2E/%2E%2E/outside.txt",
                              "/pixquill/..%2foutside.txt"};
    for (const char* path : attempts) {
        SCOPED_TRACE(path);
        auto refused = client("pictures").Get(path);
        ASSERT_TRUE(refused);
        // Any status but 200 will do, and the body must not hold the file's text whatever the
        // status is.
        EXPECT_NE(refused->status, 200);
        EXPECT_EQ(refused->body.find("outside"), std::string::npos);
    }
}

TEST_F(DevServerTest, ServesTheAgreementPrivacyAndInvitationPages) {
    struct Case {
        const char* path;
        const char* title;
    };
    const Case pages[] = {{"/zqfz_agreement.html", "用户协议"},
                          {"/zqfz_secret.html", "隐私政策"},
                          {"/zqfz_invite.html", "邀请码"},
                          {"/zqfz_store.html", "评分"}};
    for (const auto& c : pages) {
        SCOPED_TRACE(c.path);
        auto res = client("pages").Get(c.path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
        EXPECT_NE(res->body.find(c.title), std::string::npos);
        EXPECT_NE(res->body.find("开发环境"), std::string::npos);
    }
    auto other = client("pages").Get("/index.html");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 404);
}

TEST_F(DevServerTest, RunsTheWeChatOAuthFlowOverVerifiedHttps) {
    Player p = newPlayer("U1");

    // Verification is really on: a client without the test CA cannot connect.
    httplib::SSLClient stranger("127.0.0.1", server_->port("wechat"));
    stranger.set_ca_cert_path("/nonexistent-ca.pem");
    stranger.enable_server_certificate_verification(true);
    EXPECT_FALSE(stranger.Get("/sns/userinfo"));

    std::string code = devCode("alice");
    ASSERT_EQ(code.size(), 32u);
    struct Refusal {
        const char* name;
        std::string appId, secret;
        int errcode;
    };
    // One value is wrong in each case and the code is a good one. The refusals must not use the
    // code up, because the same code is traded for a token further down.
    const Refusal refusals[] = {
        {"wrong app id", "wx00000000000000ff", kAppSecret, 40013},
        {"wrong secret", kAppId, "00000000000000000000000000000000", 40125},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        auto doc = accessToken(code, r.appId, r.secret);
        EXPECT_EQ(num(doc, "errcode"), r.errcode);
        EXPECT_NE(str(doc, "errmsg"), "<missing>");
        EXPECT_FALSE(doc.HasMember("access_token"));
    }
    // The right length and the right credentials, but a code that was never handed out.
    EXPECT_EQ(num(accessToken("00000000000000000000000000000000"), "errcode"), 40029);

    auto token = accessToken(code);
    ASSERT_TRUE(token.HasMember("access_token")) << num(token, "errcode");
    for (const char* key : {"access_token", "openid", "refresh_token", "scope", "unionid"})
        EXPECT_NE(str(token, key), "") << key;
    EXPECT_EQ(num(token, "expires_in"), 7200);
    // A code works once.
    EXPECT_EQ(num(accessToken(code), "errcode"), 40163);

    std::string accessTokenText = str(token, "access_token");
    std::string openid = str(token, "openid");
    // Two separate checks: the first token is unknown, the second is good but belongs to another
    // openid.
    EXPECT_EQ(num(userInfo("bad-token", openid), "errcode"), 40001);
    EXPECT_EQ(num(userInfo(accessTokenText, "o-someone-else"), "errcode"), 40003);
    auto profile = userInfo(accessTokenText, openid);
    EXPECT_EQ(str(profile, "openid"), openid);
    EXPECT_EQ(str(profile, "unionid"), str(token, "unionid"));
    EXPECT_NE(str(profile, "nickname").find("alice"), std::string::npos);
    EXPECT_TRUE(profile.HasMember("sex") && profile["sex"].IsInt());
    for (const char* key : {"language", "province", "city", "country"})
        EXPECT_TRUE(profile.HasMember(key) && profile[key].IsString()) << key;
    EXPECT_TRUE(profile.HasMember("privilege") && profile["privilege"].IsArray());
    std::string headUrl = str(profile, "headimgurl");
    std::string prefix = "http://127.0.0.1:" + std::to_string(server_->port("api")) + "/dev/head/";
    // Must start with this server's address and the head image folder.
    ASSERT_EQ(headUrl.compare(0, prefix.size(), prefix), 0) << headUrl;
    // "/dev/head/" is the last 10 characters of the prefix. Stepping back by 10 keeps it in the
    // path and drops only the scheme, host and port, so a change to that folder name changes this
    // number.
    auto head = client("api").Get(headUrl.substr(prefix.size() - 10).c_str());
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);

    // Binding takes only identities the OAuth flow handed out.
    EXPECT_EQ(str(bind(p, "o-made-up", "u-made-up"), "code"), "fail");
    // The openid is real here and the unionid is not: both have to belong together.
    EXPECT_EQ(str(bind(p, openid, "u-made-up"), "code"), "fail");
    auto bound = bind(p, openid, str(profile, "unionid"));
    EXPECT_EQ(str(bound, "code"), "success") << str(bound, "errMsg");
    auto after = account(p.uuid);
    const auto& info = after["userinfo"];
    EXPECT_EQ(str(info, "wxopenid"), openid);
    EXPECT_EQ(str(info, "wxunionid"), str(profile, "unionid"));
    EXPECT_EQ(str(info, "wxnickname"), str(profile, "nickname"));
    // This is the address from the profile, not the one bind sent. The server takes the picture
    // from its own record of the identity.
    EXPECT_EQ(str(info, "wxavatarurl"), headUrl);

    // One WeChat account binds one game account.
    Player other = newPlayer("U2");
    EXPECT_EQ(str(bind(other, openid, str(profile, "unionid")), "code"), "fail");

    // Nothing secret reaches the log.
    EXPECT_TRUE(server_->stop());
    std::string log = server_->output();
    // The list holds the fixed secrets and also those made during this run: the token, the code
    // and the refresh token. The code and the app secret travelled in the query of a request that
    // is logged.
    for (const std::string& secret :
         {kAppSecret, kSignKey, accessTokenText, code, str(token, "refresh_token")})
        EXPECT_EQ(log.find(secret), std::string::npos) << "the log shows a secret";
    // Both paths must be in the log. Otherwise an empty log would pass the search above.
    EXPECT_NE(log.find("sns/oauth2/access_token"), std::string::npos);
    EXPECT_NE(log.find("saveUserInfo"), std::string::npos);
}

TEST_F(DevServerTest, KeepsCheckInsProgressFeedbackAndCancellation) {
    Player p = newPlayer("U1");
    // Sent twice without a change: the same sign-in counts once and is refused the second time.
    Pairs signin = {{"userid", p.userid}, {"app", "501"},        {"uuid", p.uuid},
                    {"type", "2"},        {"signin_value", "1"}, {"last_signin_timer", "20260101"},
                    {"ts", kTs},          {"androidid", "A"}};
    const std::set<std::string> signinNames = {
        "app", "last_signin_timer", "signin_value", "ts", "type", "userid", "uuid"};
    EXPECT_EQ(str(post("saveSignin", signin, signinNames), "code"), "success");
    EXPECT_EQ(str(post("saveSignin", signin, signinNames), "code"), "fail");

    // After all levels are passed the game replays from 1, and so does the account.
    account(p.uuid, 300, 1);
    auto allPass = post("saveUserAllPsss",
                        {{"userid", p.userid},
                         {"app", "501"},
                         {"uuid", p.uuid},
                         {"type", "2"},
                         {"allpass_type", "1"},
                         {"allpass_levelid", "300"},
                         {"androidid", "A"}},
                        kAppTypeUseridUuid);
    EXPECT_EQ(str(allPass, "code"), "success");
    auto after = account(p.uuid);
    const auto& info = after["userinfo"];
    EXPECT_EQ(num(info, "jl_is_allpass"), 1);
    EXPECT_EQ(num(info, "jl_levelid_max"), 300);
    EXPECT_EQ(num(info, "jllevleid"), 1);

    // The context must stay at index 5, because the longer text is put in by that index further
    // down. Title and context are not signed, though post signs the form anew each time anyway.
    Pairs feedback = {{"userid", p.userid}, {"app", "501"},    {"uuid", p.uuid},
                      {"type", "2"},        {"title", ""},     {"context", "%E5%A4%AA%E7%9F%AD"},
                      {"ts", kTs},          {"androidid", "A"}};
    const std::set<std::string> feedbackNames = {"app", "ts", "type", "userid", "uuid"};
    // The context is too short to be accepted. The empty title is not the reason, as the second
    // try keeps it and succeeds.
    EXPECT_EQ(str(post("saveFeedBack", feedback, feedbackNames), "code"), "fail");
    feedback[5].second =
        "%E8%BF%99%E4%B8%AA%E6%B8%B8%E6%88%8F%E5%BE%88%E5%A5%BD%E7%8E%A9%E5%B0%B1%E6%98%AF%E5%85%B3%E5%8D%A1%"
        "E5%A4%AA%E9%9A%BE";
    EXPECT_EQ(str(post("saveFeedBack", feedback, feedbackNames), "code"), "success");
    // Only the accepted one is listed, as sent; an id that is not a number is refused.
    auto listed = parse(client("api").Get(("/dev/feedback?userid=" + p.userid).c_str())->body);
    ASSERT_TRUE(listed["list"].IsArray());
    ASSERT_EQ(listed["list"].Size(), 1u);
    EXPECT_EQ(std::string(listed["list"][0]["context"].GetString()), "这个游戏很好玩就是关卡太难");
    // A proper number without feedback gives an empty list, not an error.
    EXPECT_EQ(parse(client("api").Get("/dev/feedback?userid=7")->body)["list"].Size(), 0u);
    // No id at all, digits followed by other text, and a negative number: each must end in status
    // 400.
    for (const char* bad : {"/dev/feedback", "/dev/feedback?userid=1%20or%201", "/dev/feedback?userid=-1"}) {
        auto res = client("api").Get(bad);
        ASSERT_TRUE(res) << bad;
        EXPECT_EQ(res->status, 400) << bad;
    }

    // A cancelled account is gone: the device's next visit starts a new one.
    ASSERT_EQ(str(coinEvent(p, 500), "code"), "success");
    auto cancelled =
        get("cancelAccount",
            {{"app", "501"}, {"uuid", p.uuid}, {"type", "2"}, {"androidid", "A"}, {"userid", p.userid}},
            kAppTypeUuid);
    EXPECT_EQ(str(cancelled, "code"), "success");
    // The same uuid as before. The account request finds nothing for it and creates an account,
    // with a new user id and isnew set again.
    auto again = account(p.uuid);
    const auto& fresh = again["userinfo"];
    EXPECT_NE(std::to_string(num(fresh, "userid")), p.userid);
    EXPECT_EQ(num(fresh, "isnew"), 1);
    EXPECT_EQ(num(fresh, "goldcoin"), 0);
    EXPECT_EQ(num(fresh, "jllevleid"), 1);
    // The old user id no longer reaches the account.
    EXPECT_EQ(str(coinEvent(p, 10), "code"), "fail");
}

TEST_F(DevServerTest, StopsCleanlyOnSigterm) {
    // The server must end properly when told to, and its output must name the port the test was
    // really using.
    EXPECT_TRUE(server_->stop());
    EXPECT_NE(server_->output().find("listening api=127.0.0.1:" + std::to_string(server_->port("api"))),
              std::string::npos);
}

// Needs no fixture, as it runs two processes of its own. No certificate is given, so there is no
// WeChat listener to try and the loop covers the other three.
TEST(DevServerStartTest, ASecondServerIsRefusedAPortTheFirstListensOn) {
    testsupport::DevServerProcess::Options options;
    options.binary = ZQFZ_DEVSERVER_PATH;
    testsupport::DevServerProcess first(options);
    ASSERT_TRUE(first.started()) << first.error();

    for (const char* listener : {"api", "pictures", "pages"}) {
        SCOPED_TRACE(listener);
        // A copy for each round, so one listener's port argument does not carry over to the next.
        // For "api" the arguments become "--api-port" and the first server's port.
        auto again = options;
        again.extraArgs = {std::string("--") + listener + "-port", std::to_string(first.port(listener))};
        testsupport::DevServerProcess second(again);
        EXPECT_FALSE(second.started());
        // The message has to name the listener whose port was taken, which shows that the start
        // failed for that reason.
        EXPECT_NE(second.error().find("cannot listen for " + std::string(listener)), std::string::npos)
            << second.error();
    }
    // The first still answers alone.
    httplib::Client c("127.0.0.1", first.port("pages"));
    auto page = c.Get("/zqfz_agreement.html");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
}

TEST(DevServerStartTest, RunsWithoutHttpsAndAnswersToItsOwnSigningKey) {
    testsupport::DevServerProcess::Options options;
    options.binary = ZQFZ_DEVSERVER_PATH;
    // Differs from kSignKey, so the two requests below tell whether the server really uses the key
    // it was given.
    options.signKey = "00112233445566778899aabbccddeeff";
    testsupport::DevServerProcess server(options);
    ASSERT_TRUE(server.started()) << server.error();
    // Without a certificate the HTTPS listener is not opened and its port reads 0, while the
    // others work as usual.
    EXPECT_EQ(server.port("wechat"), 0);
    EXPECT_GT(server.port("api"), 0);

    httplib::Client c("127.0.0.1", server.port("api"));
    // The three signed pairs are all that saveUserInfo needs; levels and device details can be
    // left out.
    Pairs pairs = {{"app", "501"}, {"uuid", "U1"}, {"type", "2"}};
    auto withDefault = c.Get(("/mervabase/saveUserInfo/?" + formText(pairs, kAppTypeUuid).substr(1)).c_str());
    ASSERT_TRUE(withDefault);
    EXPECT_EQ(str(parse(withDefault->body), "code"), "fail");
    // The same pairs, now signed with the server's own key. Only the signature differs from the
    // refused request.
    auto withSetting = c.Get(
        ("/mervabase/saveUserInfo/?" + formText(pairs, kAppTypeUuid, options.signKey).substr(1)).c_str());
    ASSERT_TRUE(withSetting);
    EXPECT_EQ(str(parse(withSetting->body), "code"), "success");

    // An unknown word gets status 404 and still a JSON body with code "fail", so the game can read
    // the answer like any other.
    auto unknown = c.Get("/mervabase/noSuchThing/?app=501");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
    EXPECT_EQ(str(parse(unknown->body), "code"), "fail");
}

}  // namespace
