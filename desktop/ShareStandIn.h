#pragma once

#include <string>

// The phone's WeChat share, played by the desktop: a picture handed to
// "shareTo" is checked to be a JPEG that decodes, copied into "shared/" in
// the writable folder, and the share is logged with its target (a chat or
// the timeline). Anything else is logged as a failed share.
class ShareStandIn {
public:
    static constexpr const char* kFolder = "shared/";

    // Registers "shareTo".
    ShareStandIn();
    ~ShareStandIn();
    ShareStandIn(const ShareStandIn&) = delete;
    ShareStandIn& operator=(const ShareStandIn&) = delete;

    // The path of the copy, or "" when the picture was refused.
    std::string share(const std::string& path, bool timeline);

private:
    int count_ = 0;
};
