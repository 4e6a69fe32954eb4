#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// One value bound to a positional parameter ("?") of a statement.
struct DBValue {
    enum class Kind { Integer, Text };

    DBValue(int value) : kind(Kind::Integer), integer(value) {}
    DBValue(int64_t value) : kind(Kind::Integer), integer(value) {}
    DBValue(std::string value) : kind(Kind::Text), text(std::move(value)) {}
    DBValue(const char* value) : kind(Kind::Text), text(value ? value : "") {}

    Kind kind;
    int64_t integer = 0;
    std::string text;
};

// Statement text with "?" wherever a caller's value goes, and the values in
// parameter order. Caller values never go into the text itself.
struct DBStatement {
    DBStatement(std::string sqlText, std::vector<DBValue> boundValues = {})
        : sql(std::move(sqlText)), values(std::move(boundValues)) {}
    DBStatement(const char* sqlText) : sql(sqlText) {}

    std::string sql;
    std::vector<DBValue> values;
};

// A result row: column name to the value's text. NULL columns are absent.
using DBRow = std::map<std::string, std::string>;
using DBRows = std::vector<DBRow>;
