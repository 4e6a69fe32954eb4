/*
 * Prepares a temporary resource and writable folder for database tests, points the engine's file
 * lookup at them and records log output. Tests put a database into place with installWorkingCopy()
 * or buildContent(), run the data code, then inspect lines(). File paths and log sink are
 * process-wide, so only one such object should live at a time.
 */
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "data/DataConstants.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "support/FixtureDb.h"
#include "support/TempDir.h"

// A fresh resource folder and writable folder for the content database, and
// the log lines written while the object lives.
class DataTestEnv {
public:
    // Both paths derive from dir_, which must therefore stay declared before them.
    DataTestEnv() : resDir_(dir_.path() + "res/"), writableDir_(dir_.path() + "writable/") {
        ::mkdir(resDir_.c_str(), 0755);
        ::mkdir(writableDir_.c_str(), 0755);
        auto* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(resDir_);
        files->setSearchPaths({});
        files->setWritablePath(writableDir_);
        // The sink captures this, so the object must not be moved or copied while it is installed.
        engine::setLogSink([this](engine::LogLevel, const std::string& line) { lines_.push_back(line); });
    }
    // The sink goes first, before lines_ is destroyed, and dropping FileUtils keeps these folders
    // from reaching the next test.
    ~DataTestEnv() {
        engine::setLogSink(nullptr);
        engine::FileUtils::destroyInstance();
    }

    const std::string& folder() const { return dir_.path(); }
    const std::string& writableDir() const { return writableDir_; }
    std::string resourceDb() const { return resDir_ + DB_FILE_NAME; }
    std::string workingDb() const { return writableDir_ + DB_FILE_NAME; }

    // The working copy: every table of the game, version "1.0.0", and the given rows.
    void installWorkingCopy(const std::string& rowsSql = "") const { buildContent(workingDb(), rowsSql); }

    static void buildContent(const std::string& path, const std::string& rowsSql,
                             const std::string& version = "1.0.0") {
        std::string error;
        std::string sql = std::string(testsupport::contentSchemaSql()) +
                          "insert into db_version values('database','" + version + "');" + rowsSql;
        // ADD_FAILURE() marks the test as failed but lets it run on.
        if (!testsupport::buildFixtureDb(path, sql, &error)) ADD_FAILURE() << "fixture: " << error;
    }

    const std::vector<std::string>& lines() const { return lines_; }
    void clearLines() { lines_.clear(); }
    int countLinesStartingWith(const std::string& prefix) const {
        int n = 0;
        // Each comparison adds 0 or 1; a line shorter than the prefix does not match.
        for (auto& line : lines_) n += line.compare(0, prefix.size(), prefix) == 0;
        return n;
    }

private:
    testsupport::TempDir dir_;
    std::string resDir_;
    std::string writableDir_;
    std::vector<std::string> lines_;
};
