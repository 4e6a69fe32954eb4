/*
 * Checks how requested media paths are mapped to files below one folder. The path is first judged
 * as text by safeRelativePath; resolve must then also refuse a path that looks harmless but leads
 * outside through a symbolic link. Content types are derived from the file name alone.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "MediaStore.h"
#include "support/TempDir.h"

using devserver::MediaStore;

namespace {

TEST(MediaStoreTest, RefusesPathsThatCouldLeaveTheFolder) {
    struct Case {
        const char* path;
        bool safe;
    };
    // Segments that are empty, "." or ".." are refused wherever they stand, even in pic/../a.png,
    // which would end up inside the folder. The backslash case is refused too.
    const Case cases[] = {
        {"pic/a.png", true},    {"a.mp3", true},         {"x/y/z.jpg", true},   {"..", false},
        {"../a.png", false},    {"pic/../a.png", false}, {"pic/..", false},     {"./a.png", false},
        {"/etc/passwd", false}, {"pic//a.png", false},   {"pic\\..\\a", false}, {"", false},
        {"pic/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(MediaStore::safeRelativePath(c.path), c.safe);
    }
    // The explicit length keeps the zero byte in the string; without it the text would end after
    // "a" and pass.
    EXPECT_FALSE(MediaStore::safeRelativePath(std::string("a\0b", 3)));
}

TEST(MediaStoreTest, FindsFilesAndRefusesLinksThatPointOut) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() + "media/pic");
    std::ofstream(dir.path() + "media/pic/a.png") << "png";
    std::ofstream(dir.path() + "secret.txt") << "secret";
    // The link's own path is inside media, so only following it shows that the target is not.
    ASSERT_EQ(symlink((dir.path() + "secret.txt").c_str(), (dir.path() + "media/pic/link.png").c_str()), 0);

    MediaStore store(dir.path() + "media");
    std::string full;
    EXPECT_EQ(store.resolve("pic/a.png", full), MediaStore::Lookup::Found);
    // The expected path is canonical too, so the test holds even if the temporary folder is itself
    // reached through a link.
    EXPECT_EQ(full, std::filesystem::canonical(dir.path() + "media/pic/a.png").string());
    EXPECT_EQ(store.resolve("pic/missing.png", full), MediaStore::Lookup::Missing);
    // A folder exists under this name, but only files count as found.
    EXPECT_EQ(store.resolve("pic", full), MediaStore::Lookup::Missing);
    EXPECT_EQ(store.resolve("pic/link.png", full), MediaStore::Lookup::Refused);
    EXPECT_EQ(store.resolve("../secret.txt", full), MediaStore::Lookup::Refused);
}

TEST(MediaStoreTest, NamesTheContentTypes) {
    EXPECT_EQ(MediaStore::contentType("a/b.png"), "image/png");
    EXPECT_EQ(MediaStore::contentType("b.JPG"), "image/jpeg");
    EXPECT_EQ(MediaStore::contentType("song.mp3"), "audio/mpeg");
    EXPECT_EQ(MediaStore::contentType("x.bin"), "application/octet-stream");
}

}  // namespace
