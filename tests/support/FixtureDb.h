#pragma once

#include <string>

namespace testsupport {

// Builds a SQLite database file at path from SQL text (any number of
// statements), replacing a file that is there. Returns false and sets error
// when a statement fails.
bool buildFixtureDb(const std::string& path, const std::string& sql, std::string* error = nullptr);

// Runs SQL text against an existing database file; the same results as buildFixtureDb.
bool execOnDb(const std::string& path, const std::string& sql, std::string* error = nullptr);

// The content database's tables, empty, as the game reads and writes them.
const char* contentSchemaSql();

}  // namespace testsupport
