#include "data/DBRowFields.h"

#include <cstdint>
#include <limits>

int leadingInt(const std::string& text) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const int64_t limit =
        negative ? -static_cast<int64_t>(std::numeric_limits<int>::min()) : std::numeric_limits<int>::max();
    int64_t value = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value >= limit) {
            value = limit;
            break;
        }
    }
    return static_cast<int>(negative ? -value : value);
}

void readField(const DBRow& row, const char* column, int& field) {
    auto found = row.find(column);
    if (found != row.end()) field = leadingInt(found->second);
}

void readField(const DBRow& row, const char* column, std::string& field) {
    auto found = row.find(column);
    if (found != row.end()) field = found->second;
}
