#include "InputScript.h"

#include <sstream>

bool parseInputScript(const std::string& source, std::vector<ScriptCommand>& out, std::string& error) {
    std::istringstream lines(source);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        std::istringstream in(line.substr(start));
        ScriptCommand c;
        c.line = number;
        in >> c.verb;
        size_t expected = 0;
        if (c.verb == "wait" || c.verb == "settle" || c.verb == "sleep")
            expected = 1;
        else if (c.verb == "tap")
            expected = 2;
        else if (c.verb == "drag")
            expected = 4;
        if (c.verb == "ad") {
            // ad [completed|closed|failed|silent] [SECONDS]
            std::string word;
            c.text = "completed";
            if (in >> word) {
                if (word != "completed" && word != "closed" && word != "failed" && word != "silent") {
                    error =
                        "line " + std::to_string(number) + ": ad wants completed, closed, failed or silent";
                    return false;
                }
                c.text = word;
                float seconds = 0;
                std::string rest;
                if (in >> rest) {
                    size_t used = 0;
                    try {
                        seconds = std::stof(rest, &used);
                    } catch (...) {
                        used = 0;
                    }
                    std::string extra;
                    if (used != rest.size() || seconds < 0 || (in >> extra)) {
                        error = "line " + std::to_string(number) +
                                ": ad wants an outcome and at most SECONDS (>= 0)";
                        return false;
                    }
                    c.numbers.push_back(seconds);
                }
            }
        } else if (c.verb == "type" || c.verb == "shot" || c.verb == "key" || c.verb == "taptext" ||
                   c.verb == "tapimage" || c.verb == "seeimage" || c.verb == "hearmusic") {
            std::getline(in, c.text);
            const size_t t = c.text.find_first_not_of(" \t");
            c.text = t == std::string::npos ? "" : c.text.substr(t);
            if (c.text.empty()) {
                error = "line " + std::to_string(number) + ": " + c.verb + " needs an argument";
                return false;
            }
            if (c.verb == "key" && c.text != "backspace") {
                error = "line " + std::to_string(number) + ": unknown key \"" + c.text + "\"";
                return false;
            }
        } else if (expected > 0) {
            float v = 0;
            while (in >> v) c.numbers.push_back(v);
            if (c.numbers.size() != expected || (expected == 1 && c.numbers[0] < 0)) {
                error = "line " + std::to_string(number) + ": " + c.verb + " needs " +
                        std::to_string(expected) + " number(s)";
                return false;
            }
        } else {
            error = "line " + std::to_string(number) + ": unknown command \"" + c.verb + "\"";
            return false;
        }
        out.push_back(c);
    }
    return true;
}
