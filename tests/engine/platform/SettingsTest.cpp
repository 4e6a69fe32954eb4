/*
 * Checks how name=value settings are found, parsed, overridden and logged. The fixture sets up two
 * temporary trees, one writable and one for resources, and a test writes its settings file before
 * it first asks for the Settings instance. A value is taken from the environment first, then from
 * set(), then from the file, and last from the default passed to the getter.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "support/TempDir.h"

using engine::FileUtils;
using engine::Settings;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(resources.path() + "res");
        FileUtils::getInstance()->setWritablePath(writable.path());
        FileUtils::getInstance()->setDefaultResourceRootPath(resources.path());
        FileUtils::getInstance()->addSearchPath("res");
    }
    // Settings, FileUtils and the log sink are global, so each is reset; the next test then starts
    // without this one's values, paths or sink.
    void TearDown() override {
        Settings::destroyInstance();
        FileUtils::destroyInstance();
        engine::setLogSink(nullptr);
    }
    void write(const std::string& path, const std::string& text) {
        ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(text, path));
    }

    testsupport::TempDir writable, resources;
};

TEST_F(SettingsTest, ReadsNameValueLinesWithTypedGetters) {
    // The file mixes both line endings, spaces around the sign, a comment, a blank line and a line
    // without "=". Only the first "=" splits a line, so the URL keeps its own "id=1&x=2".
    write(writable.path() + "zqfz.settings",
          "# development values\r\n"
          "server_host = 127.0.0.1\r\n"
          "\n"
          "rate_us_url=http://127.0.0.1:8093/store?id=1&x=2\n"
          "http_timeout_ms=2500\n"
          "ratio=0.82\n"
          "flag=yes\n"
          "bad_number=12abc\n"
          "no equals sign here\n");
    auto* s = Settings::getInstance();
    EXPECT_EQ(s->sourcePath(), writable.path() + "zqfz.settings");
    EXPECT_EQ(s->getString("server_host"), "127.0.0.1");
    EXPECT_EQ(s->getString("rate_us_url"), "http://127.0.0.1:8093/store?id=1&x=2");
    EXPECT_EQ(s->getInt("http_timeout_ms", 1), 2500);
    EXPECT_DOUBLE_EQ(s->getDouble("ratio"), 0.82);
    EXPECT_TRUE(s->getBool("flag"));
    // The whole value has to be a number: "12abc" is not cut to 12 but gives the caller's default,
    // 7.
    EXPECT_EQ(s->getInt("bad_number", 7), 7);
    EXPECT_EQ(s->getString("missing", "fallback"), "fallback");
    EXPECT_FALSE(s->has("no equals sign here"));
    EXPECT_FALSE(s->getBool("missing", false));
}

TEST_F(SettingsTest, WritableFolderWinsOverResourcesWhichServeOtherwise) {
    write(resources.path() + "res/zqfz.settings", "server_host=from-resources\n");
    EXPECT_EQ(Settings::getInstance()->getString("server_host"), "from-resources");
    write(writable.path() + "zqfz.settings", "server_host=from-writable\n");
    // reload() searches for the file again, and now the copy in the writable folder is found
    // before the one in resources.
    EXPECT_TRUE(Settings::getInstance()->reload());
    EXPECT_EQ(Settings::getInstance()->getString("server_host"), "from-writable");
}

TEST_F(SettingsTest, EnvironmentOverridesTheFileAndExplicitValues) {
    write(writable.path() + "zqfz.settings", "wx_api_host=api.example.invalid\n");
    // The variable name is a fixed prefix plus the key in capitals, with "." and "-" turned into
    // "_".
    EXPECT_EQ(Settings::environmentName("wx_api_host"), "ZQFZ_WX_API_HOST");
    EXPECT_EQ(Settings::environmentName("http.ca-file"), "ZQFZ_HTTP_CA_FILE");
    auto* s = Settings::getInstance();
    // Set after the instance exists, yet it takes effect, so the environment is consulted when a
    // value is read.
    setenv("ZQFZ_WX_API_HOST", "127.0.0.1:7001", 1);
    EXPECT_EQ(s->getString("wx_api_host"), "127.0.0.1:7001");
    s->set("wx_api_host", "set-by-test");
    EXPECT_EQ(s->getString("wx_api_host"), "127.0.0.1:7001");
    // With the variable gone, the value given to set() appears: it had been stored all along and
    // was only hidden.
    unsetenv("ZQFZ_WX_API_HOST");
    EXPECT_EQ(s->getString("wx_api_host"), "set-by-test");
}

TEST_F(SettingsTest, LoggingMasksSecretsAndKeys) {
    write(writable.path() + "zqfz.settings",
          "WX_APP_SECRET=0123456789abcdef0123456789abcdef\n"
          "SIGN_KEY=fedcba9876543210fedcba9876543210\n"
          "server_host=127.0.0.1\n");
    std::string logged;
    // Collects the log lines into one text, so the checks can look for what must appear and for
    // what must not.
    engine::setLogSink([&](engine::LogLevel, const std::string& line) { logged += line + "\n"; });
    Settings::getInstance()->logAll();
    EXPECT_NE(logged.find("server_host=127.0.0.1"), std::string::npos);
    EXPECT_NE(logged.find("WX_APP_SECRET=****"), std::string::npos);
    EXPECT_EQ(logged.find("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(logged.find("fedcba98"), std::string::npos);
    // The case of the name makes no difference: this lower-case key is treated like the upper-case
    // one in the file.
    EXPECT_TRUE(Settings::isSecretKey("wx_app_secret"));
    EXPECT_TRUE(Settings::isSecretKey("SIGN_KEY"));
    EXPECT_FALSE(Settings::isSecretKey("WX_APP_ID"));
}

TEST_F(SettingsTest, NoFileMeansDefaults) {
    auto* s = Settings::getInstance();
    // An empty source path tells that no file was found; getters still work and return their
    // defaults.
    EXPECT_TRUE(s->sourcePath().empty());
    EXPECT_EQ(s->getInt("http_connect_timeout_ms", 10000), 10000);
}

}  // namespace
