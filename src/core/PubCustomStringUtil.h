#pragma once

#include <string>
#include <vector>

class PubCustomStringUtil {
public:
    // The pieces between the separators, in order, empty ones included: one
    // more piece than the text has separators. An empty separator gives the
    // whole text as one piece.
    static std::vector<std::string> splitStr(std::string str, std::string pattern);
};
