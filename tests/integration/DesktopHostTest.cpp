// The desktop host as a player starts it: headless, into the welcome screen and its consent popup.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "engine/platform/FileUtils.h"
#include "support/Pixels.h"
#include "support/TempDir.h"

namespace {

int run(const std::string& args) {
    const std::string command = std::string("'") + ZQFZ_DESKTOP_PATH + "' " + args + " >/dev/null 2>&1";
    return std::system(command.c_str());
}

int exitStatus(const std::string& args) {
    const int status = run(args);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The logo's red under the consent popup's dimming.
bool isLogoRed(const engine::Color4B& c) {
    return c.r > 80 && c.r > 2 * c.g && c.r > 2 * c.b;
}

TEST(DesktopHost, HeadlessFirstStartShowsTheWelcomeScreenUnderTheConsentPopup) {
    testsupport::TempDir dir;
    const std::string shot = dir.path() + "welcome.png";
    const std::string writable = dir.path() + "writable/";
    ASSERT_EQ(run("--headless --seconds 2 --screenshot '" + shot + "' --writable '" + writable + "'"), 0);

    // The welcome screen's creation ran: database installed, player state stored.
    auto* files = engine::FileUtils::getInstance();
    EXPECT_TRUE(files->isFileExist(writable + "zqfzlocal.db"));
    EXPECT_TRUE(files->isFileExist(writable + "UserDefault.db"));
    // The host closed the store at exit, folding its log into the file.
    EXPECT_FALSE(files->isFileExist(writable + "UserDefault.db-wal"));
    EXPECT_FALSE(files->isFileExist(writable + "UserDefault.db-shm"));

    testsupport::PixelImage picture = testsupport::PixelImage::load(shot);
    ASSERT_FALSE(picture.empty());
    ASSERT_EQ(picture.width(), 1080);
    ASSERT_EQ(picture.height(), 2340);

    // The logo sits in the top fifth; under the popup's panel only the background shows.
    int red = 0, redBelow = 0;
    std::set<uint32_t> colours;
    for (int y = 0; y < picture.height(); y += 4) {
        for (int x = 0; x < picture.width(); x += 4) {
            const engine::Color4B c = picture.at(x, y);
            colours.insert((uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b);
            if (!isLogoRed(c)) continue;
            if (y < picture.height() / 5)
                ++red;
            else if (y > picture.height() * 3 / 4)
                ++redBelow;
        }
    }
    EXPECT_GT(red, 2000);
    EXPECT_EQ(redBelow, 0);
    EXPECT_GT(colours.size(), 50u);
    // The background covers the whole screen, dimmed by the popup: no black edge anywhere.
    for (int x : {0, picture.width() - 1}) {
        for (int y : {0, picture.height() / 2, picture.height() - 1}) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            const engine::Color4B c = picture.at(x, y);
            EXPECT_GT(c.r + c.g + c.b, 100);
            EXPECT_LT(c.r + c.g + c.b, 400);
        }
    }
    // The popup's panel, undimmed, in the middle.
    const engine::Color4B panel = picture.at(picture.width() / 2, picture.height() * 45 / 100);
    EXPECT_GT(panel.r + panel.g + panel.b, 600);
}

TEST(DesktopHost, SaysPlainlyWhenItsWritableFolderCannotBeWritten) {
    testsupport::TempDir dir;
    std::ofstream(dir.path() + "blocked") << "";
    const std::string said = dir.path() + "stderr.txt";
    for (const std::string& writable : {dir.path() + "blocked/", dir.path() + "fine/"}) {
        SCOPED_TRACE(writable);
        const std::string command = std::string("'") + ZQFZ_DESKTOP_PATH + "' --headless --seconds 1 --writable '" +
                                    writable + "' >/dev/null 2>'" + said + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the game still plays";
        std::ifstream in(said);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const bool blocked = writable.find("blocked") != std::string::npos;
        EXPECT_EQ(text.find("the writable folder " + writable + " cannot be written") != std::string::npos,
                  blocked)
            << text;
    }
}

TEST(DesktopHost, RefusesBadOptionsAndScriptLinesBeforeItStarts) {
    testsupport::TempDir dir;
    const std::string script = dir.path() + "bad.txt";
    {
        std::ofstream out(script);
        out << "wait 0.1\nkey enter\n";
    }
    const std::string badSettle = dir.path() + "settle.txt";
    {
        std::ofstream out(badSettle);
        out << "settle -1\n";
    }
    const std::string shot = dir.path() + "never.png";
    const std::string common = " --headless --writable '" + dir.path() + "' --screenshot '" + shot + "'";
    struct Case {
        std::string args;
        int status;
    };
    const Case cases[] = {
        {"--seconds abc", 2}, {"--seconds 2x", 2},   {"--seconds -1", 2},
        {"--seconds", 2},     {"--scale 0", 2},      {"--bogus", 2},
        {"--script '" + script + "'", 1},
        {"--script '" + badSettle + "'", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        // The bad option comes last, so its value cannot be taken from the next one.
        EXPECT_EQ(exitStatus(common + " " + c.args), c.status);
        EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(shot));
    }
}

TEST(DesktopHost, HeadlessAPageOpenedFromTheSettingsIsLogged) {
    testsupport::TempDir dir;
    const std::string script = dir.path() + "settings.txt";
    {
        // Consent, the hub, its settings button, then the row "用户协议" (the third of seven
        // 110-point rows below 0.89 H).
        std::ofstream out(script);
        out << "tapimage qoz_agreement_ok_btn.png\nwait 3.5\ntapimage qoz_main_set.png\nwait 0.5\n"
               "tap 384 1206\nwait 0.2\n";
    }
    const std::string log = dir.path() + "out.txt";
    const std::string command = std::string("'") + ZQFZ_DESKTOP_PATH +
                                "' --headless --seconds 0.2 --writable '" + dir.path() + "w/' --script '" +
                                script + "' >'" + log + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(log);
    const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(output.find("opened page: http://127.0.0.1:8093/zqfz_agreement.html"), std::string::npos)
        << output;
}

TEST(DesktopHost, DemoStaysReachable) {
    testsupport::TempDir dir;
    const std::string shot = dir.path() + "demo.png";
    ASSERT_EQ(
        run("--demo --headless --seconds 0.2 --screenshot '" + shot + "' --writable '" + dir.path() + "'"),
        0);
    EXPECT_FALSE(testsupport::PixelImage::load(shot).empty());
}

}  // namespace
