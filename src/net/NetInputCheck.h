#pragma once

#include <string>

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
};
