/*
 * Issues one-time codes for test users and answers the two OAuth calls with JSON, keeping users,
 * codes and tokens in SQLite. A user name passes from issueCode() through the wx_codes row to
 * accessToken(), then through the wx_tokens row to userInfo(), and each step rebuilds the same
 * profile from it with profileFor(). createSchema() has to run before the others, since they use
 * its tables. The methods that touch the database hold the guard from db_.lock() while they do so.
 */
#include "WeChatService.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include "Database.h"
#include "FormParams.h"
#include "HeadImage.h"
#include "JsonWriter.h"
#include "RequestSignature.h"
#include "ServerClock.h"
#include "Statement.h"
#include "Transaction.h"

namespace devserver {

namespace {

// An existing table is kept as it is, so a column added here does not reach a database that
// already has the table. expires_at holds whole seconds, compared with the clock.
const char* const kSchema = R"sql(
create table if not exists wx_users(
    name text primary key,
    openid text not null unique,
    created_at text not null);
create table if not exists wx_codes(
    code text primary key,
    name text not null,
    expires_at integer not null,
    used integer not null default 0);
create table if not exists wx_tokens(
    access_token text primary key,
    refresh_token text not null,
    name text not null,
    openid text not null,
    expires_at integer not null);
)sql";

std::string error(int code, const char* message) {
    JsonWriter json;
    json.beginObject().field("errcode", code).field("errmsg", message).endObject();
    return json.text();
}

// Gives two hex digits per random byte, so 16 bytes make a 32-character code; an empty string
// means the random source failed.
std::string randomHex(size_t bytes) {
    std::string raw(bytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1) return "";
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : raw) {
        out += hex[c >> 4];
        out += hex[c & 0x0f];
    }
    return out;
}

bool sameSecret(const std::string& given, const std::string& expected) {
    // Sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both.
    return given.size() == expected.size() && CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
}

}  // namespace

WeChatService::WeChatService(Database& db, const ServerClock& clock, std::string appId, std::string appSecret)
    : db_(db), clock_(clock), appId_(std::move(appId)), appSecret_(std::move(appSecret)) {}

bool WeChatService::createSchema() {
    auto guard = db_.lock();
    return db_.exec(kSchema);
}

WeChatProfile WeChatService::profileFor(const std::string& user) const {
    // Ids follow from the name, so a test user keeps them across restarts.
    WeChatProfile p;
    p.name = user;
    // The openid depends on the app id and the unionid does not, so under another app id a user
    // changes the first and keeps the second. One letter plus 27 hex digits makes 28 characters.
    p.openid = "o" + RequestSignature::md5Hex("openid:" + appId_ + ":" + user).substr(0, 27);
    p.unionid = "u" + RequestSignature::md5Hex("unionid:" + user).substr(0, 27);
    p.nickname = "开发用户 " + user;
    p.sex = 1;
    p.language = "zh_CN";
    p.province = "广东";
    p.city = "深圳";
    p.country = "中国";
    p.headimgurl = headImageBase_ + "wx_" + user + ".png";
    return p;
}

bool WeChatService::issueCode(const std::string& user, std::string& code) {
    if (user.size() > 32 || !HeadImage::validId(user)) return false;
    code = randomHex(16);
    if (code.empty()) return false;
    WeChatProfile profile = profileFor(user);
    auto guard = db_.lock();
    // Declared after guard, so it is destroyed first and a rollback still runs under the lock.
    Transaction tx(db_);
    // A name seen before keeps its row; each call still adds a new code.
    Statement known(db_, "insert or ignore into wx_users(name, openid, created_at) values(?, ?, ?)");
    known.bind(1, user).bind(2, profile.openid).bind(3, ServerClock::dateTime(clock_.now()));
    Statement insert(db_, "insert into wx_codes(code, name, expires_at) values(?, ?, ?)");
    insert.bind(1, code).bind(2, user).bind(3, clock_.now() + kCodeLifetime);
    return known.run() && insert.run() && tx.commit();
}

std::string WeChatService::accessToken(const FormParams& params) {
    if (!sameSecret(params.value("appid"), appId_)) return error(40013, "invalid appid");
    if (!sameSecret(params.value("secret"), appSecret_)) return error(40125, "invalid appsecret");
    if (params.value("grant_type") != "authorization_code") return error(40002, "invalid grant_type");
    std::string code = params.value("code");
    if (code.empty()) return error(41008, "missing code");

    auto guard = db_.lock();
    // Begun before the code is read, so the check of used and the update that sets it belong to
    // one transaction. The early returns below end it with a rollback.
    Transaction tx(db_);
    Statement q(db_, "select name, expires_at, used from wx_codes where code = ?");
    q.bind(1, code);
    if (!q.next()) return error(40029, "invalid code");
    std::string user = q.text(0);
    if (q.integer(2) != 0) return error(40163, "code been used");
    // The last second still counts: a code issued at 1000 expires at 1300, works at 1300 and is
    // refused at 1301.
    if (q.integer(1) < clock_.now()) return error(40029, "invalid code");
    Statement use(db_, "update wx_codes set used = 1 where code = ?");
    use.bind(1, code);

    WeChatProfile profile = profileFor(user);
    std::string token = randomHex(32);
    std::string refresh = randomHex(32);
    Statement insert(
        db_,
        "insert into wx_tokens(access_token, refresh_token, name, openid, expires_at) values(?, ?, ?, ?, ?)");
    insert.bind(1, token).bind(2, refresh).bind(3, user).bind(4, profile.openid);
    insert.bind(5, clock_.now() + kTokenLifetime);
    // If the token is empty or a write fails, the commit is not reached and tx rolls back, leaving
    // the code unused.
    if (token.empty() || !use.run() || !insert.run() || !tx.commit()) return error(-1, "system error");

    JsonWriter json;
    json.beginObject()
        .field("access_token", token)
        .field("expires_in", kTokenLifetime)
        .field("refresh_token", refresh)
        .field("openid", profile.openid)
        .field("scope", "snsapi_userinfo")
        .field("unionid", profile.unionid)
        .endObject();
    return json.text();
}

std::string WeChatService::userInfo(const FormParams& params) {
    std::string token = params.value("access_token");
    if (token.empty()) return error(41001, "access_token missing");
    std::string openid = params.value("openid");

    auto guard = db_.lock();
    Statement q(db_, "select name, openid, expires_at from wx_tokens where access_token = ?");
    q.bind(1, token);
    if (!q.next()) return error(40001, "invalid credential, access_token is invalid or not latest");
    if (q.integer(2) < clock_.now()) return error(42001, "access_token expired");
    if (openid.empty()) return error(41009, "missing openid");
    if (openid != q.text(1)) return error(40003, "invalid openid");

    WeChatProfile p = profileFor(q.text(0));
    JsonWriter json;
    json.beginObject()
        .field("openid", p.openid)
        .field("nickname", p.nickname)
        .field("sex", p.sex)
        .field("language", p.language)
        .field("province", p.province)
        .field("city", p.city)
        .field("country", p.country)
        .field("headimgurl", p.headimgurl)
        .key("privilege")
        .beginArray()
        .endArray()
        .field("unionid", p.unionid)
        .endObject();
    return json.text();
}

bool WeChatService::findByOpenid(const std::string& openid, WeChatProfile& out) {
    auto guard = db_.lock();
    Statement q(db_, "select name from wx_users where openid = ?");
    q.bind(1, openid);
    if (!q.next()) return false;
    out = profileFor(q.text(0));
    // The profile is rebuilt with the present app id, so a row stored under another one does not
    // match. out is already overwritten by then.
    return out.openid == openid;
}

}  // namespace devserver
