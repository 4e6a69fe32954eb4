#pragma once

#include <string>

struct sqlite3;

namespace content {

class TsvTable;

// Writes a fresh content database: the schema, then each table's rows.
class ContentDatabaseWriter {
public:
    ContentDatabaseWriter() = default;
    ~ContentDatabaseWriter();
    ContentDatabaseWriter(const ContentDatabaseWriter&) = delete;
    ContentDatabaseWriter& operator=(const ContentDatabaseWriter&) = delete;

    // Creates the file anew (an old one is removed) and runs the schema in it.
    bool create(const std::string& path, const std::string& schemaSql, std::string& error);
    // Integer columns take integers only, so a typo in a number fails the build.
    bool insert(const std::string& table, const TsvTable& rows, std::string& error);
    bool finish(std::string& error);

private:
    bool exec(const std::string& sql, std::string& error);

    sqlite3* db_ = nullptr;
};

}  // namespace content
