#pragma once

#include <string>

#include "data/DBStatement.h"

struct sqlite3;
struct sqlite3_stmt;

// Owner of the content database file: installs the working copy in the
// writable folder and runs every statement against it. Main thread only.
class PubDBUtil {
public:
    static PubDBUtil* getInstance();
    virtual ~PubDBUtil();

    // Installs the working copy when it is missing, unversioned, older than
    // the app constant DB_VERSION, damaged or without the tables the game
    // reads; a sound newer or equal copy is kept whatever the resource holds.
    // When no sound working copy can be had (a folder that cannot be
    // written), the bundled copy is read in its place and nothing is written.
    void initDB();
    // versionnum of the "database" row; empty when there is none or the file is unreadable.
    std::string getDBVersion();
    // Replaces the working copy with the resource copy. On failure the old copy stays.
    bool copyDBFile();
    void openDBWithName(const std::string& name);
    // True when the file passes SQLite's check and holds every table and
    // column that the game reads or writes.
    static bool isSoundContent(const std::string& path);
    // True while reads go to the bundled copy because none could be installed.
    bool readsBundledCopy() const { return !bundledPath_.empty(); }

    // Opens the file, runs one statement, closes it. Rows delivered before a
    // failure stay in the result.
    DBRows searchData(const DBStatement& statement);

    // One connection and one transaction around the writes of a base-data
    // import, stored whole or not at all: after a failing statement the rest
    // of the batch is skipped and endBatch rolls it back, returning false.
    void beginBatch();
    void batchData(const DBStatement& statement);
    bool endBatch();

    // Byte-wise text order; a proper prefix sorts first.
    static bool versionSortsBefore(const std::string& version, const std::string& required);
    static std::string workingPath();
    // Where reads and writes go: the working copy, or the bundled one.
    std::string databasePath() const;

private:
    PubDBUtil() = default;
    PubDBUtil(const PubDBUtil&) = delete;
    PubDBUtil& operator=(const PubDBUtil&) = delete;

    void dropBatchStatement();

    sqlite3* db_ = nullptr;
    // The last statement of the open batch, kept prepared for the next row.
    sqlite3_stmt* batchStatement_ = nullptr;
    std::string batchSql_;
    bool batchFailed_ = false;
    std::string bundledPath_;
};
