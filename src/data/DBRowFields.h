#pragma once

#include <string>

#include "data/DBStatement.h"


// Fill one field from the column of the same name; an absent (NULL) column
// leaves the field as it is.
void readField(const DBRow& row, const char* column, int& field);
void readField(const DBRow& row, const char* column, std::string& field);
