/*
 * Checks how settings for the development server are gathered: built-in defaults, then a settings
 * file, then the environment, then the command line. The tests go through parseArgs, which turns a
 * list of strings into the argc and argv pair that a real program start would supply, while one
 * test hands files straight to readSettingsFile. The environment belongs to the whole process, so
 * the precedence test clears the variables it depends on and removes the one it sets.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <vector>

#include "DevServerSettings.h"
#include "support/TempDir.h"

using devserver::DevServerSettings;

namespace {

// Takes args by value because it changes the list and needs writable characters. The program name
// goes in first, before any pointer is taken: a later insertion could move the strings and leave
// argv dangling.
bool parseArgs(std::vector<std::string> args, DevServerSettings& out, std::string& error) {
    args.insert(args.begin(), "zqfz-devserver");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return DevServerSettings::parse(static_cast<int>(argv.size()), argv.data(), out, error);
}

TEST(DevServerSettingsTest, LaterSourcesWin) {
    // A value exported in the shell that runs the tests would beat the file and the defaults
    // expected below.
    unsetenv("ZQFZ_WX_APP_ID");
    unsetenv("ZQFZ_WX_APP_SECRET");
    testsupport::TempDir dir;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before parse reads it.
    std::ofstream(dir.path() + "settings.txt") << "# development\n"
                                                  "sign_key = 11111111111111111111111111111111\n"
                                                  "wx_app_id=wx1111111111111111\n"
                                                  "server_host=127.0.0.1\n";
    setenv("ZQFZ_SIGN_KEY", "22222222222222222222222222222222", 1);

    DevServerSettings s;
    std::string error;
    ASSERT_TRUE(parseArgs({"--settings", dir.path() + "settings.txt", "--api-port", "0"}, s, error)) << error;
    EXPECT_EQ(s.signKey, "22222222222222222222222222222222");  // the environment beats the file
    EXPECT_EQ(s.weChatAppId, "wx1111111111111111");
    // Neither the file, the environment nor the arguments give this one, so the built-in default
    // must survive.
    EXPECT_EQ(s.weChatAppSecret, "fedcba9876543210fedcba9876543210");
    EXPECT_EQ(s.apiPort, 0);
    EXPECT_EQ(s.mediaDelayMs, 0);
    ASSERT_TRUE(parseArgs({"--media-delay", "1500"}, s, error)) << error;
    EXPECT_EQ(s.mediaDelayMs, 1500);
    EXPECT_EQ(s.startCoins, 0);
    ASSERT_TRUE(parseArgs({"--start-coins", "3000"}, s, error)) << error;
    EXPECT_EQ(s.startCoins, 3000);

    DevServerSettings t;
    // The key stands before --settings here, so the file must not overwrite it merely by being
    // named later.
    ASSERT_TRUE(parseArgs(
        {"--sign-key", "33333333333333333333333333333333", "--settings", dir.path() + "settings.txt"}, t,
        error));
    EXPECT_EQ(t.signKey, "33333333333333333333333333333333");  // and the command line beats both
    unsetenv("ZQFZ_SIGN_KEY");
}

TEST(DevServerSettingsTest, ReadsJsonSettingsFiles) {
    testsupport::TempDir dir;
    std::ofstream(dir.path() + "settings.json")
        << R"({"sign_key": "44444444444444444444444444444444", "wx_app_secret": "s", "port": 7})";
    DevServerSettings s;
    std::string error;
    ASSERT_TRUE(DevServerSettings::readSettingsFile(dir.path() + "settings.json", s, error)) << error;
    EXPECT_EQ(s.signKey, "44444444444444444444444444444444");
    EXPECT_EQ(s.weChatAppSecret, "s");

    // The text stops after the colon, so this is JSON cut short, unlike the next check, where
    // there is no file.
    std::ofstream(dir.path() + "broken.json") << "{\"sign_key\": ";
    EXPECT_FALSE(DevServerSettings::readSettingsFile(dir.path() + "broken.json", s, error));
    EXPECT_FALSE(DevServerSettings::readSettingsFile(dir.path() + "missing", s, error));
}

TEST(DevServerSettingsTest, RefusesBadArguments) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string error;
    };
    // Numbers fail by form or by range: 70000 is above the highest port, 65535, and 3000000000 is
    // above the 32-bit maximum of 2147483647. A trailing --bogus is reported as unknown, not as
    // lacking a value, so the name is judged first.
    const Case cases[] = {
        {"unknown option", {"--verbose", "1"}, "unknown option --verbose"},
        {"unknown option last", {"--db", "x.db", "--bogus"}, "unknown option --bogus"},
        {"port out of range", {"--api-port", "70000"}, "bad value for --api-port"},
        {"port not a number", {"--pages-port", "x"}, "bad value for --pages-port"},
        {"missing value", {"--db"}, "missing value after --db"},
        {"certificate without key", {"--cert", "a.pem"}, "--cert and --key go together"},
        {"clock not a number", {"--fixed-time", "soon"}, "bad value for --fixed-time"},
        {"negative media delay", {"--media-delay", "-5"}, "bad value for --media-delay"},
        {"media delay not a number", {"--media-delay", "2s"}, "bad value for --media-delay"},
        {"negative start coins", {"--start-coins", "-1"}, "bad value for --start-coins"},
        {"start coins beyond a balance", {"--start-coins", "3000000000"}, "bad value for --start-coins"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DevServerSettings s;
        std::string error;
        EXPECT_FALSE(parseArgs(c.args, s, error));
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
