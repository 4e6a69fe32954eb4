/*
 * Turns the tab-separated manifest into ImageSpec entries and stops at the first malformed row.
 * load checks the header, splits each non-blank line into cells, checks sizes and name, and
 * appends the entry to the caller's vector, so rows read before a failure stay in it.
 */
#include "Manifest.h"

#include <fstream>
#include <set>
#include <sstream>

namespace {

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, '\t')) cells.push_back(cell);
    // getline yields no cell after a trailing tab, so an empty last column is added here: "a\tb\t"
    // gives three cells.
    if (!line.empty() && line.back() == '\t') cells.emplace_back();
    return cells;
}

bool toSize(const std::string& s, int* out) {
    // Five digits at most keeps stoi from overflowing; signs and spaces are refused too.
    if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    *out = std::stoi(s);
    return *out > 0 && *out <= 8192;
}

}  // namespace

bool Manifest::load(const std::string& path, std::vector<ImageSpec>* out, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    std::string line;
    std::getline(in, line);
    // rfind from position 0 tests only the start, so further header columns are accepted.
    if (line.rfind("name\twidth\theight\tstyle", 0) != 0) {
        *error = path + ": missing header line";
        return false;
    }
    std::set<std::string> seen;
    int lineNo = 1;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::vector<std::string> c = splitTabs(line);
        ImageSpec entry;
        if (c.size() != 8 || !toSize(c[1], &entry.width) || !toSize(c[2], &entry.height)) {
            *error = path + ":" + std::to_string(lineNo) + ": expected 8 columns with pixel sizes";
            return false;
        }
        entry.name = c[0];
        entry.style = c[3];
        entry.colour = c[4];
        entry.label = c[5];
        entry.group = c[6];
        entry.comment = c[7];
        // insert reports a repeat; two rows with one name would write the same output file.
        if (entry.name.empty() || entry.name[0] == '/' || entry.name.find("..") != std::string::npos ||
            !seen.insert(entry.name).second) {
            *error = path + ":" + std::to_string(lineNo) + ": bad or repeated name '" + entry.name + "'";
            return false;
        }
        out->push_back(entry);
    }
    return true;
}
