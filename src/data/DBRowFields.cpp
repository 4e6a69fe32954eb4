/*
 * Copies one column's text into a record field, with integers parsed by leadingInt; the overload
 * follows from the field's type.
 */
#include "data/DBRowFields.h"

#include "core/AppCommentUtil.h"

void readField(const DBRow& row, const char* column, int& field) {
    auto found = row.find(column);
    if (found != row.end()) field = AppCommentUtil::leadingInt(found->second);
}

void readField(const DBRow& row, const char* column, std::string& field) {
    auto found = row.find(column);
    if (found != row.end()) field = found->second;
}
