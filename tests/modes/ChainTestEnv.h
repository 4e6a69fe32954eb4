#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/AppConfigParamUtil.h"
#include "core/HostActivityBridge.h"
#include "core/PubUserDefaultUtil.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Random.h"
#include "modes/ChengyuJLPlayManager.h"
#include "net/NetRecords.h"
#include "support/FakeHost.h"
#include "support/FixtureDb.h"
#include "support/RecordedAnalytics.h"
#include "support/ScriptedHttp.h"
#include "ui/common/PopupTestEnv.h"

// Coin events compare field by field in the tests.
inline bool operator==(const GoldcoinEventInfo& a, const GoldcoinEventInfo& b) {
    // Compares the five fields that coinEvents() fills from a request.
    return a.goldcoin == b.goldcoin && a.levelid == b.levelid && a.leveltype == b.leveltype &&
           a.event_id == b.event_id && a.event_name == b.event_name;
}
// gtest uses this to print an event when a comparison fails.
inline std::ostream& operator<<(std::ostream& os, const GoldcoinEventInfo& e) {
    return os << "{" << e.goldcoin << ", " << e.levelid << ", " << e.leveltype << ", " << e.event_id << ", \""
              << e.event_name << "\"}";
}

namespace chaintest {

// One idiom row of chengyu_level_item.
struct Idiom {
    int level;
    int seq;
    std::string split;  // characters joined by "|"
    // 1 runs down from the start cell, 0 runs across.
    int vertical;
    int row;
    int col;
    // This and the next field count characters from 1 and mark the ones to fill: 2 and 4 in 一心一意
    // leave 心 and 意 open, and 3 and 3 in 一马当先 leave just 当.
    int source;     // sourcword_index
    int invisible;  // invisible_index
    std::string descr = "";
};

// Wraps a text as an SQL literal and doubles the quotes inside it: it's becomes 'it''s'.
inline std::string sqlText(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

// The characters of a text, as a player reads them: cut from the text itself,
// not from a stored split, so a split that disagrees with its text shows.
inline std::vector<std::string> charactersOf(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        // Plain char may be signed, and the lead byte of a Chinese character would then be
        // negative and pass as ASCII.
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The first byte of a UTF-8 character tells its length: "a心" is cut into one byte and
        // three bytes. The text must be valid UTF-8; a character cut off at the end is taken as
        // far as it goes.
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.push_back(text.substr(i, length));
        i += length;
    }
    return out;
}

inline std::string idiomSql(const Idiom& i) {
    std::string name;
    // Dropping single bytes is harmless here, because a bar never occurs inside a multi-byte UTF-8
    // character.
    for (char c : i.split)
        if (c != '|') name += c;
    return "insert into chengyu_level_item (level_num, seq_num, name, name_split, isvertical, fromrow, "
           "fromcol,"
           " sourcword_index, invisible_index, chenyu_descr, status) values (" +
           std::to_string(i.level) + "," + std::to_string(i.seq) + "," + sqlText(name) + "," +
           sqlText(i.split) + "," + std::to_string(i.vertical) + "," + std::to_string(i.row) + "," +
           std::to_string(i.col) + "," + std::to_string(i.source) + "," + std::to_string(i.invisible) + "," +
           sqlText(i.descr) + ",1);";
}

// The type sets the owner of the rule: 1 for the chain game, 2 for the picture game, 3 for the
// switches. Several rows may share a name, and sortby then orders them.
inline std::string ruleSql(int type, const std::string& name, int start, int add, int remove,
                           const std::string& params = "", int sortby = 0) {
    return "insert into app_config (name, startnum, addnum, removenum, config_params, type, sortby, status)"
           " values (" +
           sqlText(name) + "," + std::to_string(start) + "," + std::to_string(add) + "," +
           std::to_string(remove) + "," + sqlText(params) + "," + std::to_string(type) + "," +
           std::to_string(sortby) + ",1);";
}

// The grade number also serves as the row id, so each grade can be added once.
inline std::string gradeSql(int grade, const std::string& name, int begin, int end, int gold, int video) {
    return "insert into grade_config (id, grade, grade_name, beginnum, endnum, sortby, status, gold_coin,"
           " watch_video) values (" +
           std::to_string(grade) + "," + std::to_string(grade) + "," + sqlText(name) + "," +
           std::to_string(begin) + "," + std::to_string(end) + ",0,1," + std::to_string(gold) + "," +
           std::to_string(video) + ");";
}

// The built resources, a fresh store and writable folder holding a small
// content database, a scripted backend that answers every request at once,
// a fake host and recorded analytics.
class ChainTest : public popuptest::PopupTest {
protected:
    void SetUp() override {
        popuptest::PopupTest::SetUp();
        // A fixed seed makes the shuffles repeat from run to run.
        engine::Random::seed(7);
        http = testsupport::ScriptedHttp::install();
        http->setResponder([](const testsupport::ScriptedHttp::Request&) {
            return testsupport::ScriptedHttp::Reply{true, 200, "{\"code\":\"success\"}", ""};
        });
        // The config object is a singleton and would otherwise carry the switches of the test
        // before into this one.
        AppConfigParamUtil::getInstance()->setAppConfigInfo(AppConfigInfo());
    }
    void TearDown() override {
        // The base tears down first, while the scripted transport is still installed for anything
        // it sends.
        popuptest::PopupTest::TearDown();
        http.reset();
    }

    std::string dbPath() const { return dir.path() + "zqfzlocal.db"; }
    // The content database with the given rows.
    void installDb(const std::string& rows) {
        std::string error;
        const std::string sql = std::string(testsupport::contentSchemaSql()) +
                                "insert into db_version values('database','1.0.0');" + rows;
        ASSERT_TRUE(testsupport::buildFixtureDb(dbPath(), sql, &error)) << error;
    }
    void addRows(const std::string& rows) {
        std::string error;
        ASSERT_TRUE(testsupport::execOnDb(dbPath(), rows, &error)) << error;
    }
    // Switches cash mode on (with extra switches) and reloads the switches.
    void cashMode(bool on, const std::string& extra = "") {
        // Removes the old switch row first, so that exactly one is left. The text in extra is
        // joined on directly and has to bring its own separator.
        addRows("delete from app_config where type=3;" +
                ruleSql(3, "params_config", 0, 0, 0, std::string("open_cash=") + (on ? "1" : "0") + extra));
        // The switches are held in memory, so the new row counts only after this reload.
        AppConfigParamUtil::getInstance()->initAppConfigInfo();
    }

    // Every coin event sent to the backend, in order.
    std::vector<GoldcoinEventInfo> coinEvents() const;
    // Queued requests reach the transport on its own thread.
    bool waitForCoinEvents(size_t n) const {
        for (int i = 0; i < 500; ++i) {
            if (coinEvents().size() >= n) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    bool waitForTagged(const std::string& tag, size_t n) const {
        for (int i = 0; i < 500; ++i) {
            if (requestsTagged(tag) >= n) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Until every request handed to the client has reached the transport and
    // been answered: immediate ones run on threads of their own, so a check
    // that none was sent must wait for them first.
    static bool allRequestsAnswered() {
        return testsupport::pumpMainThreadUntil(
            [] { return engine::HttpClient::getInstance()->requestsInFlight() == 0; });
    }
    size_t requestsTagged(const std::string& tag) const {
        size_t n = 0;
        for (auto& r : http->requests()) n += r.tag == tag;
        return n;
    }

    std::shared_ptr<testsupport::ScriptedHttp> http;
    testsupport::FakeHost host;
    testsupport::RecordedAnalytics analytics;
};

inline std::string percentDecode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Turns %2B into a plus sign. A percent sign without two characters after it is copied as
        // it stands; two characters that are not hexadecimal make stoi throw.
        if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else if (s[i] == '+') {
            out += ' ';
        } else {
            out += s[i];
        }
    }
    return out;
}

// Finds the first pair whose key matches in full and decodes its value. Pairs are split before
// decoding, so an encoded & stays inside its value. A missing key gives an empty string.
inline std::string formValue(const std::string& body, const std::string& key) {
    size_t at = 0;
    while (at < body.size()) {
        size_t end = body.find('&', at);
        if (end == std::string::npos) end = body.size();
        const std::string pair = body.substr(at, end - at);
        const size_t eq = pair.find('=');
        if (eq != std::string::npos && pair.substr(0, eq) == key) return percentDecode(pair.substr(eq + 1));
        at = end + 1;
    }
    return "";
}

// Defined down here because it needs formValue. A coin request without one of its numbers makes
// stoi throw on the empty string, which fails the test.
inline std::vector<GoldcoinEventInfo> ChainTest::coinEvents() const {
    std::vector<GoldcoinEventInfo> out;
    for (auto& r : http->requests()) {
        if (r.tag != "saveGoldCoin") continue;
        GoldcoinEventInfo e;
        e.goldcoin = std::stoi(formValue(r.body, "goldcoin"));
        e.levelid = std::stoi(formValue(r.body, "levelid"));
        e.leveltype = std::stoi(formValue(r.body, "leveltype"));
        e.event_id = std::stoi(formValue(r.body, "event_id"));
        e.event_name = formValue(r.body, "event_name");
        out.push_back(e);
    }
    return out;
}

// Level 1: 一心一意 across from (1,1), 心 and 意 to fill; 一马当先 down from
// (1,1), 当 to fill; they share the given 一. Level 2: 三心二意, 二 to fill.
inline std::string twoLevels() {
    return idiomSql({1, 1, "一|心|一|意", 0, 1, 1, 2, 4}) + idiomSql({1, 2, "一|马|当|先", 1, 1, 1, 3, 3}) +
           idiomSql({2, 1, "三|心|二|意", 0, 2, 2, 3, 3});
}

}  // namespace chaintest
