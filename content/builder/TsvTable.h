#pragma once

#include <optional>
#include <string>
#include <vector>

namespace content {

// A table of rows read from a tab-separated text file whose first line names
// the columns. "\N" stands for NULL; "\t", "\n" and "\\" escape their characters.
class TsvTable {
public:
    using Cell = std::optional<std::string>;

    // False (with a reason) when the file cannot be read or a row has the wrong number of fields.
    bool load(const std::string& path, std::string& error);

    const std::vector<std::string>& columns() const { return columns_; }
    const std::vector<std::vector<Cell>>& rows() const { return rows_; }

private:
    std::vector<std::string> columns_;
    std::vector<std::vector<Cell>> rows_;
};

}  // namespace content
