#pragma once

#include <string>

#include "data/DBStatement.h"

// The leading decimal integer of a text: white space skipped, an optional
// sign, digits up to the first other character; 0 without digits. Values
// beyond 32 bits saturate.
int leadingInt(const std::string& text);

// Fill one field from the column of the same name; an absent (NULL) column
// leaves the field as it is.
void readField(const DBRow& row, const char* column, int& field);
void readField(const DBRow& row, const char* column, std::string& field);
