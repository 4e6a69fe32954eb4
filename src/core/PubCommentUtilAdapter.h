#pragma once

#include <string>

// Device identifiers, device information and the clipboard, from the host.
class PubCommentUtilAdapter {
public:
    static std::string getOpenUUIDValue();
    // The Android id.
    static std::string getIDFAValue();
    // "&"-joined name=value pairs, passed on unchanged.
    static std::string getDeviceInfo();
    static void copyToClipboard(std::string text);
};
