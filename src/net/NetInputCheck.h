#pragma once

#include <string>
#include <vector>

// Checks on what reaches a request or a file path from outside the game:
// the host, the content database and the backend's answers.
class NetInputCheck {
public:
    // folder + file stays inside the writable folder: no "..", no leading
    // "/", no "\", NUL or "#" (which would also break the download's tag).
    static bool isSafeMediaPath(const std::string& folder, const std::string& file);

    // An http:// or https:// address.
    static bool isWebUrl(const std::string& url);

    // "&"-joined name=value pairs of unreserved characters and percent
    // escapes, with or without a leading "&".
    static bool isPairText(const std::string& text);

    // "&"-joined name=value pairs (with or without a leading "&") made fit
    // for a query: each name and value keeps its unreserved characters and
    // percent escapes, and every other byte (blanks, ":", "/", "+", a second
    // "=", raw UTF-8) is percent-encoded. The pairs come out with a leading
    // "&", and the names, decoded, in *names when given. False, with out
    // empty, for what no encoding can mend: an empty pair or name, a pair
    // without "=", a control character.
    static bool encodePairText(const std::string& text, std::string& out,
                               std::vector<std::string>* names = nullptr);
};
