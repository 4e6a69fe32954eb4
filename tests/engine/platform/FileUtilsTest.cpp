/*
 * Exercises file lookup, folder creation and whole-file reads and writes against a real temporary
 * folder. The fixture makes that folder the writable path and its "res" subfolder the resource
 * root, so tests build a small tree with put() and then ask the shared FileUtils about it.
 * Destroying the instance after each test keeps search paths and the writable path from reaching
 * the next one.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "engine/platform/FileUtils.h"
#include "support/TempDir.h"

using engine::FileUtils;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        files = FileUtils::getInstance();
        files->setWritablePath(dir.path());
        files->setDefaultResourceRootPath(dir.path() + "res");
    }
    void TearDown() override { FileUtils::destroyInstance(); }

    // Parent folders are made first, since writeStringToFile fails when the target folder is
    // missing.
    void put(const std::string& relative, const std::string& text) {
        std::filesystem::path p = dir.path() + relative;
        std::filesystem::create_directories(p.parent_path());
        ASSERT_TRUE(files->writeStringToFile(text, p.string()));
    }

    // Directory iteration has no fixed order, so compare the result as a list only when a single
    // entry is expected.
    std::vector<std::string> folderEntries(const std::string& folder) {
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
        return names;
    }

    testsupport::TempDir dir;
    FileUtils* files = nullptr;
};

// Search paths are tried in the order added, relative ones below the resource root and absolute
// ones as given. "both.png" lies in two of them and must come from "imagehd", the first added;
// "fonts/at_root.ttf" is in none and is found from the root itself.
TEST_F(FileUtilsTest, SearchPathsResolveInOrderUnderTheRootThenTheRootItself) {
    put("res/imagehd/both.png", "imagehd");
    put("res/res/both.png", "res");
    put("res/res/only_res.png", "res");
    put("res/fonts/at_root.ttf", "root");
    put("elsewhere/abs_only.png", "abs");
    files->addSearchPath("imagehd");
    files->addSearchPath("res/");
    files->addSearchPath(dir.path() + "elsewhere");

    struct Case {
        const char* name;
        std::string expected;
    };
    const std::string res = dir.path() + "res/";
    Case cases[] = {
        {"both.png", res + "imagehd/both.png"},
        {"only_res.png", res + "res/only_res.png"},
        {"abs_only.png", dir.path() + "elsewhere/abs_only.png"},
        {"fonts/at_root.ttf", res + "fonts/at_root.ttf"},
        {"missing.png", ""},
        {"", ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files->fullPathForFilename(c.name), c.expected);
        // An empty result stands for "not found", so existence must agree with it for every name,
        // the empty one included.
        EXPECT_EQ(files->isFileExist(c.name), !c.expected.empty());
    }
    EXPECT_EQ(files->getStringFromFile("both.png"), "imagehd");
    // Absolute paths are taken as they are, existing or not.
    EXPECT_EQ(files->fullPathForFilename("/no/such/file"), "/no/such/file");
    EXPECT_FALSE(files->isFileExist("/no/such/file"));
    // A folder does not count as a file, although the path exists.
    EXPECT_FALSE(files->isFileExist(res + "imagehd"));
    EXPECT_TRUE(files->isDirectoryExist(res + "imagehd"));
}

TEST_F(FileUtilsTest, WritablePathAlwaysEndsWithASlash) {
    files->setWritablePath("/tmp/somewhere");
    EXPECT_EQ(files->getWritablePath(), "/tmp/somewhere/");
    files->setWritablePath("/tmp/somewhere/");
    EXPECT_EQ(files->getWritablePath(), "/tmp/somewhere/");
}

TEST_F(FileUtilsTest, CreateDirectoryMakesParentsAndIsHarmlessTwice) {
    std::string nested = dir.path() + "a/b/c";
    EXPECT_FALSE(files->isDirectoryExist(nested));
    EXPECT_TRUE(files->createDirectory(nested));
    EXPECT_TRUE(files->isDirectoryExist(nested));
    // An existing folder counts as success, with or without a trailing slash.
    EXPECT_TRUE(files->createDirectory(nested + "/"));
    put("plain", "x");
    // "plain" is a regular file, so nothing can be created below it.
    EXPECT_FALSE(files->createDirectory(dir.path() + "plain/sub"));
}

TEST_F(FileUtilsTest, WholeFileRoundTripKeepsEveryByte) {
    std::vector<char> bytes = {'a', '\0', 'b', '\xff', '\n', '\0'};
    std::string path = dir.path() + "blob.bin";
    ASSERT_TRUE(files->writeDataToFile(bytes, path));
    EXPECT_EQ(files->getDataFromFile(path), bytes);
    EXPECT_EQ(files->getStringFromFile(path).size(), bytes.size());
    ASSERT_TRUE(files->writeDataToFile({}, path));
    // Starts non-empty to show that reading an empty file succeeds and clears the buffer, which a
    // missing file or a folder, both returning false, must not be confused with.
    std::vector<char> out = {'x'};
    EXPECT_TRUE(files->readFile(path, out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(files->readFile(dir.path() + "missing", out));
    EXPECT_FALSE(files->readFile(dir.path(), out));
    EXPECT_TRUE(files->removeFile(path));
    EXPECT_FALSE(files->isFileExist(path));
    EXPECT_FALSE(files->removeFile(path));
}

TEST_F(FileUtilsTest, FailedWriteLeavesTheOldFileAndNoLeftovers) {
    std::string path = dir.path() + "keep.txt";
    ASSERT_TRUE(files->writeStringToFile("old contents", path));

    // A file size limit makes the write fail half-way, as a full disk would.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write return an error instead.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, so the process may raise it again afterwards. 4096 bytes is
    // far below the 65536 written next.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool written = files->writeStringToFile(std::string(64 * 1024, 'n'), path);
    // Limit and handler apply to the whole process, so both are restored before any expectation
    // can fail or write output.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(files->getStringFromFile(path), "old contents");
    // A partly written helper file would show up here as a second entry.
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"keep.txt"});

    EXPECT_FALSE(files->writeStringToFile("x", dir.path() + "no/such/folder/file"));
    EXPECT_FALSE(files->writeStringToFile("x", dir.path()));
    EXPECT_EQ(files->getStringFromFile(path), "old contents");
}

}  // namespace
