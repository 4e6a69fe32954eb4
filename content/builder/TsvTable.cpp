/*
 * Loads a tab-separated file into a header and rows of optional cells. Each line is cut at its
 * tabs first and unescaped cell by cell afterwards, so an escaped tab cannot split a field.
 */
#include "TsvTable.h"

#include <fstream>

namespace content {

namespace {

// Starts with one empty field, so neighbouring or trailing tabs yield empty fields: "a" and a tab
// give two.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> out(1);
    for (char ch : line) {
        if (ch == '\t') {
            out.emplace_back();
        } else {
            out.back() += ch;
        }
    }
    return out;
}

TsvTable::Cell unescape(const std::string& field) {
    // Only a field that is exactly this marker is NULL; an empty field remains an empty string.
    if (field == "\\N") {
        return std::nullopt;
    }
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // A backslash before another character yields that character; a lone one at the end is
        // kept.
        if (field[i] == '\\' && i + 1 < field.size()) {
            char next = field[++i];
            out += next == 't' ? '\t' : next == 'n' ? '\n' : next;
        } else {
            out += field[i];
        }
    }
    return out;
}

}  // namespace

bool TsvTable::load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    columns_.clear();
    rows_.clear();
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty()) {
            continue;
        }
        auto fields = splitTabs(line);
        // The first line that is not empty becomes the header, taken without unescaping.
        if (columns_.empty()) {
            columns_ = fields;
            continue;
        }
        if (fields.size() != columns_.size()) {
            error = path + ":" + std::to_string(lineNo) + ": " + std::to_string(fields.size()) +
                    " fields, the header has " + std::to_string(columns_.size());
            return false;
        }
        std::vector<Cell> row;
        row.reserve(fields.size());
        for (const auto& f : fields) {
            row.push_back(unescape(f));
        }
        rows_.push_back(std::move(row));
    }
    if (columns_.empty()) {
        error = path + ": no header line";
        return false;
    }
    return true;
}

}  // namespace content
