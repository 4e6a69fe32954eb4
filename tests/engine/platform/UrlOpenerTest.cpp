/*
 * Tests two outgoing channels, opening web addresses and reporting analytics events, with
 * receivers that record what they are given. For the system browser a small script named xdg-open
 * is placed alone on PATH, so the real launch path runs without opening anything.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/platform/Analytics.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UrlOpener.h"
#include "support/RecordedAnalytics.h"
#include "support/TempDir.h"

using engine::UrlOpener;

namespace {

TEST(UrlOpener, ReplaceableHandlerGetsTheAddress) {
    std::vector<std::string> opened;
    UrlOpener::setHandler([&](const std::string& url) { opened.push_back(url); });
    UrlOpener::openURL("http://127.0.0.1:8093/zqfz_secret.html");
    // The handler refers to the local list, so it is removed before the list goes away.
    UrlOpener::resetHandler();
    EXPECT_EQ(opened, std::vector<std::string>{"http://127.0.0.1:8093/zqfz_secret.html"});
}

TEST(UrlOpener, DefaultHandsOnlyWebAddressesToXdgOpen) {
    // A stand-in xdg-open that notes what it was given.
    testsupport::TempDir bin;
    std::string note = bin.path() + "opened";
    // The text goes to a ".part" file that is then renamed, so the note never appears
    // half-written. mv needs its full path because PATH will hold only this folder.
    std::string script = "#!/bin/sh\nprintf '%s' \"$1\" > \"" + note + ".part\" && /bin/mv \"" + note +
                         ".part\" \"" + note + "\"\n";
    auto* files = engine::FileUtils::getInstance();
    ASSERT_TRUE(files->writeStringToFile(script, bin.path() + "xdg-open"));
    chmod((bin.path() + "xdg-open").c_str(), 0755);
    // Copied into a string, as a later setenv may invalidate the pointer from getenv.
    std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", bin.path().c_str(), 1);

    struct Case {
        const char* url;
        bool handedOn;
    };
    // Only http and https pass, in any letter case, and a line break rules an address out. The
    // last one has "&" and a space, which must reach the script as part of a single argument.
    Case cases[] = {
        {"file:///etc/passwd", false},
        {"--help", false},
        {"javascript:alert(1)", false},
        {"http://a\nb", false},
        {"HTTPS://127.0.0.1/store?id=1&ref=x y", true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(UrlOpener::openWithSystemBrowser(c.url), c.handedOn);
    }
    // The call can return before the script has finished, so the note is awaited for up to 10
    // seconds.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!files->isFileExist(note) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(files->getStringFromFile(note), "HTTPS://127.0.0.1/store?id=1&ref=x y");

    setenv("PATH", "/nonexistent", 1);
    // Without an xdg-open on PATH, even a valid address reports failure.
    EXPECT_FALSE(UrlOpener::openWithSystemBrowser("http://127.0.0.1/"));
    setenv("PATH", savedPath.c_str(), 1);
}

TEST(Analytics, SinkSeesEventsWithAttributes) {
    testsupport::RecordedAnalytics recorded;
    engine::Analytics::event("jielong_tip");
    engine::Analytics::event("__register", {{"userid", "userid-1024"}});
    auto events = recorded.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "jielong_tip");
    EXPECT_TRUE(events[0].attributes.empty());
    EXPECT_EQ(events[1].attributes.at("userid"), "userid-1024");
}

}  // namespace
