// Builds the content database and the media it names from the text sources:
//
//   content_build <source dir> <resource dir> <media dir> <work dir> <emoji font> <lame>
//
// The database goes to <resource dir>/zqfzlocal.db, the picture-level pictures
// to <resource dir>/caiLevelImages/, the quiz pictures and songs to <media dir>.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ContentDatabaseWriter.h"
#include "MelodySynth.h"
#include "RebusPainter.h"
#include "TsvTable.h"

namespace {

// Order matters only for reading the build log.
const char* const kTables[] = {
    "db_version",    "chengyu_base",           "chengyu_level_item", "chengyucai_level",
    "chengyu_words", "qoz_subject_categories", "qoz_subjects",       "qoz_subject_words",
    "app_config",    "grade_config",           "cash_config",        "friend_config",
    "honor_config",  "tasks_config",
};

int fail(const std::string& why) {
    std::fprintf(stderr, "content_build: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        return fail(
            "usage: content_build <source dir> <resource dir> <media dir> <work dir> <emoji font> <lame>");
    }
    namespace fs = std::filesystem;
    const std::string source = argv[1], res = argv[2], media = argv[3], work = argv[4], font = argv[5],
                      lame = argv[6];
    std::error_code ec;
    fs::create_directories(res, ec);
    fs::create_directories(media, ec);
    fs::create_directories(work, ec);

    std::ifstream schemaFile(source + "/schema.sql");
    if (!schemaFile) {
        return fail(source + "/schema.sql cannot be read");
    }
    std::stringstream schema;
    schema << schemaFile.rdbuf();

    std::string error;
    const std::string dbPath = res + "/zqfzlocal.db";
    const std::string partPath = work + "/zqfzlocal.db.part";
    {
        content::ContentDatabaseWriter writer;
        if (!writer.create(partPath, schema.str(), error)) {
            return fail(error);
        }
        for (const char* table : kTables) {
            std::string path = source + "/rows/" + table + ".tsv";
            if (!fs::exists(path)) {
                continue;
            }
            content::TsvTable rows;
            if (!rows.load(path, error) || !writer.insert(table, rows, error)) {
                return fail(error);
            }
        }
        if (!writer.finish(error)) {
            return fail(error);
        }
    }

    content::RebusPainter painter;
    if (!painter.open(font, error)) {
        return fail(error);
    }
    if (painter.paintFile(source + "/pictures/cai_levels.txt", res + "/caiLevelImages", error) < 0 ||
        painter.paintFile(source + "/pictures/quiz_pictures.txt", media, error) < 0) {
        return fail(error);
    }
    if (content::MelodySynth::renderFile(source + "/songs/quiz_songs.txt", media, work, lame, error) < 0) {
        return fail(error);
    }

    // The database lands last so that its time stamp covers the media as well.
    fs::rename(partPath, dbPath, ec);
    if (ec) {
        fs::copy_file(partPath, dbPath, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            return fail(dbPath + ": " + ec.message());
        }
    }
    return 0;
}
